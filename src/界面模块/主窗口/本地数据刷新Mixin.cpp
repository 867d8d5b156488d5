/*
 * Shows the newest local draw in the window and exports draws to a CSV file. Both jobs follow one
 * path: lottery code and data service are taken from the window first, a task in m_tasks does the
 * reading or writing, and its callbacks report through the window, the top bar or a message box. A
 * refresh goes through an optional check for new draws, may clear the lottery's caches, and then
 * runs the same display read. Since the user can switch lottery in between, the display and
 * refresh callbacks compare the captured code with the current one before acting.
 */
#include "界面模块/主窗口/本地数据刷新Mixin.h"

#include "common/时钟工具.h"
#include "common/用户提示转换器.h"
#include "数据模块/数据管理器.h"
#include "数据模块/桌面开奖查询服务.h"
#include "日志模块/日志工具.h"

#include <QFileDialog>

namespace 本地数据刷新Mixin_内部 {

日志器 刷新日志() { return 获取日志器("本地数据刷新"); }

const QString k暂无数据 = QStringLiteral("本地开奖库暂无数据，请先同步或采集开奖");

// What the display read brings back from the worker thread.
struct 显示读取 {
  // Kept apart from 有统计 so that the log can tell an empty database from statistics that could not
  // be computed.
  bool 有开奖 = false;
  bool 有统计 = false;
  QString 期号;
  QString 号码;
};

}  // namespace 本地数据刷新Mixin_内部

本地数据刷新Mixin::本地数据刷新Mixin(窗口公共接口& 窗口, 窗口部件接口& 部件, 依赖 依赖项)
    : m_window(窗口), m_parts(部件), m_deps(std::move(依赖项)), m_tasks(部件.窗口控件()) {
  // The file dialog and the message box get defaults here, so they are called later without a
  // check. The other three callbacks may stay empty and are tested before each call.
  if (!m_deps.选择保存文件) {
    m_deps.选择保存文件 = [](QWidget* parent, const QString& title, const QString& name,
                             const QString& filter) {
      return QFileDialog::getSaveFileName(parent, title, name, filter);
    };
  }
  if (!m_deps.提示) {
    m_deps.提示 = [](QWidget* parent, const QString& title, const QString& text, 消息类型 kind) {
      show_styled_message(parent, title, text, kind);
    };
  }
}

本地数据刷新Mixin::~本地数据刷新Mixin() = default;

void 本地数据刷新Mixin::显示刷新失败(const QString& 操作名称, const QString& 错误, int 毫秒) {
  m_window.显示状态消息(生成操作失败提示(操作名称, 错误), 毫秒);
}

void 本地数据刷新Mixin::update_all_displays() {
  if (!m_window.已选择彩种()) {
    本地数据刷新Mixin_内部::刷新日志()->info("尚未选择彩种，跳过显示更新");
    return;
  }
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  const QString code = m_window.当前彩种代码();
  if (!manager || code.isEmpty()) {
    return;
  }
  const QString name = 彩种显示名称(code);
  本地数据刷新Mixin_内部::刷新日志()->info("正在刷新{}本地开奖数据显示", name);
  m_window.显示状态消息(QStringLiteral("正在读取%1本地开奖库数据...").arg(name), 2000);
  const std::shared_ptr<桌面开奖查询服务> service = manager->数据服务();
  // The work function captures copies of the service pointer and the code, not this; window and
  // members are touched in the two callbacks.
  m_tasks.启动(
      QStringLiteral("显示刷新"),
      [service, code](const 取消令牌&) {
        本地数据刷新Mixin_内部::显示读取 read;
        const 开奖数据行列表 rows = service->读取最新数据(code, 显示读取期数, true);
        // No rows leaves both flags false, and front() below is never reached on an empty list.
        if (rows->empty()) {
          return read;
        }
        read.有开奖 = true;
        const 基础统计列表 stats = service->计算基础统计(code, *rows, 显示读取期数, true);
        read.有统计 = stats && !stats->empty();
        read.期号 = rows->front().期号;
        read.号码 = rows->front().开奖号码;
        // The top bar takes the digits without blanks: "3 8 1" becomes "381".
        read.号码.remove(QLatin1Char(' '));
        return read;
      },
      [this, code, name](const 本地数据刷新Mixin_内部::显示读取& read) {
        if (code != m_window.当前彩种代码()) {
          return;  // another lottery was chosen meanwhile
        }
        // Rows without statistics count as a failed display too: the top bar keeps its former draw
        // and the status bar shows the same text as for an empty database.
        if (!read.有开奖 || !read.有统计) {
          if (read.有开奖) {
            本地数据刷新Mixin_内部::刷新日志()->warn("计算统计数据失败，无法更新显示");
          } else {
            本地数据刷新Mixin_内部::刷新日志()->warn("没有获取到数据，无法更新显示");
          }
          m_window.显示状态消息(本地数据刷新Mixin_内部::k暂无数据, 3000);
          return;
        }
        本地数据刷新Mixin_内部::刷新日志()->info("更新号码球：期号={}，号码={}", read.期号,
                                                 read.号码);
        if (m_deps.更新顶部开奖) {
          m_deps.更新顶部开奖(name, read.期号, read.号码);
        }
        m_window.显示状态消息(name + QStringLiteral("本地开奖库已刷新 - ") +
                                  时钟::本地时间().toString(QStringLiteral("HH:mm:ss")),
                              5000);
        本地数据刷新Mixin_内部::刷新日志()->info("本地开奖数据显示刷新完成");
      },
      [this](std::exception_ptr error) {
        const QString text = 后台任务::失败文本(error, QStringLiteral("读取失败"));
        本地数据刷新Mixin_内部::刷新日志()->error("更新显示失败：{}", text);
        显示刷新失败(QStringLiteral("更新显示"), text, 5000);
      });
}

void 本地数据刷新Mixin::update_initial_display() {
  // Catches what is thrown while the read is being started; a failure inside the task arrives in
  // its own error callback instead.
  try {
    update_all_displays();
  } catch (const std::exception& error) {
    本地数据刷新Mixin_内部::刷新日志()->error("初始化显示错误：{}", error.what());
  }
}

void 本地数据刷新Mixin::refresh_local_data(bool clear_cache) {
  if (!m_window.已选择彩种()) {
    本地数据刷新Mixin_内部::刷新日志()->info("尚未选择彩种，跳过本地数据刷新");
    return;
  }
  const QString code = m_window.当前彩种代码();
  // Takes the check's answer, which may come after the user has moved to another lottery; then
  // nothing is cleared or refreshed.
  auto refresh = [this, code, clear_cache](bool new_draws) {
    if (code != m_window.当前彩种代码()) {
      return;
    }
    try {
      const std::shared_ptr<DataManager> manager = m_window.数据管理器();
      // Caches go before the read below, or it could be answered from old entries. With
      // clear_cache false and new_draws true they are cleared; with both false they stay.
      if ((clear_cache || new_draws) && manager) {
        manager->清理彩种缓存(code);
      }
      update_all_displays();
      if (new_draws && m_deps.刷新当前页面) {
        m_deps.刷新当前页面(code);
      }
      m_window.显示状态消息(QStringLiteral("已从本地开奖库刷新数据"), 3000);
    } catch (const std::exception& error) {
      本地数据刷新Mixin_内部::刷新日志()->error("本地数据刷新失败：{}", error.what());
      显示刷新失败(QStringLiteral("本地数据刷新"), QString::fromUtf8(error.what()), 3000);
    }
  };
  // With no check supplied the refresh runs at once as if no new draws had come, so the page in
  // view is not refreshed.
  if (m_deps.检查新开奖) {
    m_deps.检查新开奖(refresh);
  } else {
    refresh(false);
  }
}

void 本地数据刷新Mixin::export_data() {
  const std::shared_ptr<DataManager> manager = m_window.数据管理器();
  // Taken before the dialog opens, so the proposed name and the exported draws belong to the same
  // lottery.
  const QString code = m_window.当前彩种代码();
  QWidget* parent = m_parts.窗口控件();
  const QString proposed = 彩种显示名称(code) + QLatin1Char('_') +
                           时钟::本地时间().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                           QStringLiteral(".csv");
  const QString file = m_deps.选择保存文件(parent, QStringLiteral("导出数据"), proposed,
                                           QStringLiteral("CSV Files (*.csv)"));
  // An empty name means the dialog was cancelled, which ends the export without a message.
  if (file.isEmpty() || !manager) {
    return;
  }
  const std::shared_ptr<桌面开奖查询服务> service = manager->数据服务();
  m_tasks.启动(
      QStringLiteral("导出数据"),
      [service, code, file](const 取消令牌&) { return 导出开奖数据(*service, code, file); },
      [this, parent](bool written) {
        if (written) {
          m_deps.提示(parent, QStringLiteral("成功"), QStringLiteral("数据导出成功！"),
                      消息类型::信息);
        } else {
          m_deps.提示(parent, QStringLiteral("错误"), QStringLiteral("数据导出失败！"),
                      消息类型::错误);
        }
      },
      [this, parent](std::exception_ptr error) {
        m_deps.提示(parent, QStringLiteral("错误"),
                    生成操作失败提示(QStringLiteral("导出数据"), error), 消息类型::错误);
      });
}
