/*
 * Makes a lottery current and judges whether its stored draws are enough for analysis. 切换彩种 resets
 * the window first, then reads the local count and the newest draw in the shared task group and
 * continues in 完成彩种切换. From there either the history sync takes over or, without a central
 * service, 按本地开奖判定准备状态 derives the state from the local count. 开奖已到达 repeats that judgement when
 * new draws arrive without the service. A read's answer is used only if m_chosen is still set and
 * the lottery code is still the current one.
 */
#include "界面模块/主窗口/彩种切换Mixin.h"

#include "common/后台任务.h"
#include "common/用户提示转换器.h"
#include "数据模块/彩票开奖配置.h"
#include "数据模块/数据管理器.h"
#include "数据模块/桌面开奖查询服务.h"
#include "日志模块/日志工具.h"
#include "界面模块/主窗口/VelquaAI运行调度Mixin.h"
#include "界面模块/主窗口/工作页签控制Mixin.h"
#include "界面模块/主窗口/开奖数据自动同步Mixin.h"
#include "界面模块/主窗口/页面容器Mixin.h"
#include "界面模块/主窗口/顶部栏控制Mixin.h"
#include "界面模块/通用组件/消息弹窗.h"
#include "界面模块/顶部栏/融合顶部栏.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <stdexcept>

// What a lottery switch reads off the GUI thread.
struct 彩种切换读取结果 {
  qint64 本地数量 = 0;
  // Stays empty when no draw is stored or the read failed; the switch then goes on with the count
  // alone.
  std::optional<开奖数据行> 最新开奖;
};

namespace 彩种切换Mixin_文件 {

日志器 窗口日志() { return 获取日志器("主窗口"); }

}  // namespace 彩种切换Mixin_文件

using namespace 彩种切换Mixin_文件;

彩种切换Mixin::彩种切换Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 协作者 协作)
    : m_window(窗口), m_parts(部件), m_with(协作) {}

std::optional<彩种历史准备记录> 彩种切换Mixin::彩种历史数据准备状态(const QString& 彩种代码) const {
  // The sync's own record wins; m_states answers only for a lottery the sync has no record of.
  if (auto record = m_with.开奖同步.彩种历史数据准备状态(彩种代码)) {
    return record;
  }
  const auto it = m_states.constFind(彩种代码);
  if (it == m_states.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

void 彩种切换Mixin::记录彩种历史数据准备状态(const QString& 彩种代码,
                                             const 彩种历史准备记录& 状态) {
  m_states.insert(彩种代码, 状态);
}

bool 彩种切换Mixin::彩种历史数据是否可用(const QString& 彩种代码, int 目标期数,
                                         qint64 本地数量) const {
  return 本地历史数据可用(彩种历史数据准备状态(彩种代码), 本地数量, 目标期数,
                          彩种是否允许少于目标历史(彩种代码));
}

void 彩种切换Mixin::切换彩种(const QString& lottery_type) {
  try {
    const QString code = lottery_type.trimmed();
    // An unknown code throws before anything has changed, so the lottery in use and its pages stay
    // as they were.
    if (查找彩票配置(code) == nullptr) {
      throw std::invalid_argument("不支持的彩种");
    }
    const QString name = 彩种显示名称(code);
    m_window.显示状态消息(QStringLiteral("正在切换到%1，准备历史开奖数据...").arg(name), 2000);
    const std::shared_ptr<DataManager> manager = m_window.数据管理器();
    manager->set_current_lottery(code);
    // Set before the read starts, because the completion below drops its answer while the flag is
    // false.
    m_chosen = true;
    manager->set_last_update_time(std::nullopt);
    manager->清理彩种缓存(code);
    m_with.运行调度.记录当前彩种VelquaAI基线(code);
    // Only the name is known here; issue and digits follow in 完成彩种切换 if a draw is stored.
    m_with.顶部栏.update_lottery_info(name, QString(), QString());
    if (融合顶部栏* header = m_parts.顶部栏()) {
      header->设置标签栏可见(true);
    }
    m_with.页面容器.显示空白页();
    m_with.工作页签._清空工作页签状态();
    const int target = 自动同步默认期数();
    // A newer switch replaces this read; its answer is then dropped.
    m_with.读取.启动(
        QStringLiteral("切换彩种"),
        [manager, code](const 取消令牌&) {
          // Runs off the GUI thread, so it works on the captured manager and code and touches no
          // member of the window.
          彩种切换读取结果 result;
          result.本地数量 = manager->统计本地开奖记录数量(code);
          // A failed draw read must not fail the switch: the count already taken is still
          // returned. An exception from the count itself goes to the error callback.
          try {
            const 开奖数据行列表 rows = manager->数据服务()->读取最新数据(code, 1, false);
            if (rows && !rows->empty()) {
              result.最新开奖 = rows->front();
            }
          } catch (const std::exception& error) {
            窗口日志()->warn("切换{}时轻量刷新顶部开奖号失败：{}", code, error.what());
          }
          return result;
        },
        [this, code, target](const 彩种切换读取结果& result) {
          // The flag alone would let the answer through after another lottery was chosen, so the
          // code is compared too.
          if (!m_chosen || m_window.当前彩种代码() != code) {
            return;  // the user went back to the lobby meanwhile
          }
          完成彩种切换(code, target, result);
        },
        [this](std::exception_ptr error) {
          报告切换彩种失败(后台任务::失败文本(error, QStringLiteral("未知错误")),
                           生成操作失败提示(QStringLiteral("切换彩种"), error));
        });
  } catch (const std::exception& error) {
    // Reached only by the steps up to starting the read; a failure inside the read reports through
    // the callback above.
    报告切换彩种失败(QString::fromUtf8(error.what()),
                     生成操作失败提示(QStringLiteral("切换彩种"), error));
  }
}

void 彩种切换Mixin::报告切换彩种失败(const QString& 原因, const QString& text) {
  窗口日志()->error("切换彩种失败：{}", 原因);
  m_window.显示状态消息(text, 3000);
  show_styled_message(m_parts.窗口控件(), QStringLiteral("错误"), text, QStringLiteral("critical"));
}

void 彩种切换Mixin::完成彩种切换(const QString& 彩种代码, int 目标期数,
                                 const 彩种切换读取结果& 读取) {
  const QString name = 彩种显示名称(彩种代码);
  if (读取.最新开奖) {
    // The top bar gets the digits without spaces: "1 2 3" becomes "123".
    QString digits = 读取.最新开奖->开奖号码;
    digits.remove(QLatin1Char(' '));
    m_with.顶部栏.update_lottery_info(name, 读取.最新开奖->期号, digits);
  }
  const qint64 local = 读取.本地数量;
  // True means the sync now settles the state, so the local judgement is skipped.
  if (启动彩种历史准备(彩种代码, 目标期数, local)) {
    return;
  }
  按本地开奖判定准备状态(彩种代码, 目标期数, local);
}

void 彩种切换Mixin::按本地开奖判定准备状态(const QString& 彩种代码, int 目标期数, qint64 local) {
  // No history sync runs: the local draws are all there is.
  const QString name = 彩种显示名称(彩种代码);
  const bool low = 彩种是否允许少于目标历史(彩种代码);
  // With a target of 10000, 3200 local draws are incomplete for an ordinary lottery but complete
  // for one that may have less history.
  const bool complete = local >= 目标期数 || (low && local > 0);
  历史准备阶段 state = 历史准备阶段::不足;
  QString note;
  int progress = 0;
  if (complete) {
    state = 历史准备阶段::已完成;
    progress = 100;
    note = name + QStringLiteral("历史开奖样本已准备完成，可以开始分析");
  } else if (local > 0) {
    state = 历史准备阶段::部分可用;
    // Integer division: 3200 of 10000 gives 32 and 9999 gives 99, so 100 is left to the completed
    // state. The target cannot be zero here, since it is larger than a positive local count.
    progress = static_cast<int>(std::min<qint64>(99, local * 100 / 目标期数));
    note = QStringLiteral(
               "%1当前先加载本地已有%2期，目标最近%3期；后台会继续补齐，补齐完成后才能进入分析。")
               .arg(name)
               .arg(local)
               .arg(目标期数);
  } else {
    note = m_with.开奖同步.中央服务可用()
               ? name + QStringLiteral("本地还没有可用开奖记录，请保持软件打开等待自动同步。")
               : name + 数据服务未配置说明();
  }
  彩种历史准备记录 record;
  record.状态 = state;
  record.彩种名称 = name;
  record.目标期数 = 目标期数;
  record.本地数量 = local;
  // A completed record carries no note, while the page below still gets the ready text.
  record.说明 = complete ? QString() : note;
  记录彩种历史数据准备状态(彩种代码, record);
  // The page takes an int, so the 64-bit count is capped before it is narrowed.
  m_with.页面容器.显示彩种数据准备状态(name, static_cast<int>(std::min<qint64>(local, INT_MAX)),
                                       目标期数, progress, note, low, state);
}

QString 彩种切换Mixin::数据服务未配置说明() {
  return QStringLiteral(
      "本地还没有可用开奖记录。官方开奖数据服务未配置，历史开奖不会自动同步，"
      "只检测公开来源的最新开奖；数据服务地址的配置方法见说明文档。");
}

void 彩种切换Mixin::开奖已到达(const QString& 彩种代码) {
  if (m_with.开奖同步.中央服务可用() || 彩种代码 != m_window.当前彩种代码()) {
    return;  // with the service, the history channel settles the state
  }
  const std::optional<彩种历史准备记录> state = 彩种历史数据准备状态(彩种代码);
  // A completed state is final here; without this return each new draw would start another count.
  if (state && state->状态 == 历史准备阶段::已完成) {
    return;
  }
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  m_with.读取.启动(
      QStringLiteral("开奖到达后重判准备状态"),
      [manager, 彩种代码](const 取消令牌&) -> qint64 {
        return manager->统计本地开奖记录数量(彩种代码);
      },
      [this, 彩种代码](qint64 local) {
        if (!m_chosen || m_window.当前彩种代码() != 彩种代码) {
          return;
        }
        按本地开奖判定准备状态(彩种代码, 自动同步默认期数(), local);
      });
}

bool 彩种切换Mixin::启动彩种历史准备(const QString& 彩种代码, int, qint64 本地数量) {
  if (!m_with.开奖同步.中央服务可用()) {
    m_with.开奖同步.显示中央服务未配置提示();
    // The fast lane still asks the public sources; the state below lets the
    // user leave the dialog.
    m_with.开奖同步.快车道()._更新开奖实时同步检查间隔(彩种代码);
    m_with.开奖同步.快车道().启动彩种开奖最新同步(彩种代码, {}, true);
    return false;
  }
  m_with.开奖同步.开始彩种同步(彩种代码, 本地数量);
  return true;
}
