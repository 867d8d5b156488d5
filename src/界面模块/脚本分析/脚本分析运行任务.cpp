/*
 * Carries out one script run from request to result, ending in an outcome value or, when
 * cancelled, in an exception. The draws are read first, then star and position are checked, and
 * only then is the script started through a package store local to this run. Ordinary errors are
 * turned into a failure text at the outer function, so a caller has to handle just the
 * cancellation exception.
 */
#include "界面模块/脚本分析/脚本分析运行任务.h"

#include "common/错误类型.h"
#include "数据模块/script_package_store.h"
#include "数据模块/桌面开奖查询服务.h"
#include "界面模块/脚本分析/脚本分析规则.h"

#include <algorithm>
#include <exception>

QString 脚本运行拒绝文本(脚本运行结局 结局) {
  switch (结局) {
    case 脚本运行结局::无开奖:
      return QStringLiteral("当前彩种暂无本地开奖记录，同步开奖后才能运行脚本。");
    case 脚本运行结局::星级不支持:
      return QStringLiteral("当前脚本不支持所选星级，请重新选择星级或更换脚本。");
    case 脚本运行结局::无位置:
      return QStringLiteral("请先选择一个有效位置。");
    case 脚本运行结局::完成:
    case 脚本运行结局::失败:
      break;
  }
  return {};
}

namespace 脚本分析运行任务_文件 {

脚本运行结果 结束于(脚本运行结局 结局, const QString& 文本 = {}) {
  脚本运行结果 out;
  out.结局 = 结局;
  out.失败文本 = 文本;
  return out;
}

脚本运行结果 运行(const 脚本运行请求& 请求, const 取消令牌& 令牌) {
  // The request is const, so history and limit are filled into a copy, which is also what the run
  // record is saved with.
  ScriptRunContext context = 请求.上下文;
  const 开奖数据行列表 rows =
      请求.数据服务->读取趋势历史数据(context.lottery_code, 脚本分析规则::默认历史条数, 0, false);
  // The first failing check decides the outcome: a run with neither draws nor a valid position
  // reports the missing draws.
  if (!rows || rows->empty()) {
    return 结束于(脚本运行结局::无开奖);
  }
  const std::vector<int>& stars = context.supported_stars;
  if (std::find(stars.begin(), stars.end(), context.star) == stars.end()) {
    return 结束于(脚本运行结局::星级不支持);
  }
  if (context.position_indices.empty()) {
    return 结束于(脚本运行结局::无位置);
  }
  context.history_limit = 脚本分析规则::默认历史条数;
  context.history = 脚本分析规则::历史记录(*rows);
  if (令牌.已取消()) {
    throw 任务已取消();
  }

  const ScriptPackageStore store(请求.脚本目录, 请求.信任密钥);
  脚本运行结果 out;
  out.结局 = 脚本运行结局::完成;
  out.结果 = store.run_script(context.script_id, context, *请求.运行器);
  if (令牌.已取消()) {
    throw 任务已取消();
  }
  // A record JSON cannot hold fails the run; a record the disk refuses only
  // says so.
  script_run_result::record_document(out.结果, context.to_json());
  try {
    out.记录路径 = store.save_run_record(out.结果, context);
  } catch (const 系统错误& error) {
    out.记录错误 = error.消息();
  }
  return out;
}

}  // namespace 脚本分析运行任务_文件

脚本运行结果 执行脚本运行(const 脚本运行请求& 请求, const 取消令牌& 令牌) {
  using namespace 脚本分析运行任务_文件;
  try {
    return 运行(请求, 令牌);
  } catch (const 任务已取消&) {
    throw;
  } catch (const ScriptPackageError& error) {
    return 结束于(脚本运行结局::失败, error.消息());
  } catch (const std::exception& error) {
    return 结束于(脚本运行结局::失败,
                  QStringLiteral("脚本分析运行异常：") + QString::fromUtf8(error.what()));
  } catch (...) {
    return 结束于(脚本运行结局::失败, QStringLiteral("脚本分析运行异常：未知错误"));
  }
}
