/*
 * Builds the starting runtime state of a scheme and the texts that the log and the bet remarks
 * use. fresh_state copies the scheme's fields and then hands the same state to prepare_strategy,
 * which can also be called alone to refresh the table. Failures arrive as exception pointers and
 * are rethrown locally just to read their text or type.
 */
#include "数据模块/betting_engine_support.h"

#include "common/敏感信息脱敏.h"
#include "common/时钟工具.h"
#include "数据模块/betting_issue_numbering.h"
#include "数据模块/betting_strategy_preparation.h"

#include <algorithm>
#include <typeinfo>

namespace betting_engine_support {

// The logger is built on the first call, so it does not depend on the initialisation order of
// statics in other source files.
const 日志器& logger() {
  static const 日志器 log = 获取日志器("betting_engine");
  return log;
}

void prepare_strategy(betting_scheme::BettingScheme& scheme, SchemeRuntimeState& state) {
  // One constant preparation object serves every call; what differs between schemes lives in the
  // state passed in.
  static const betting_strategy_preparation::StrategyPreparation preparation;
  state.strategy_boundary_reason =
      preparation.prepare_strategy_table(scheme, state).boundary_reason;
}

SchemeRuntimeState fresh_state(betting_scheme::BettingScheme& scheme) {
  SchemeRuntimeState state;
  state.scheme_id = scheme.scheme_id.trimmed();
  state.position_indices = betting_strategy_preparation::infer_position_indices(scheme);
  state.template_id = scheme.template_id;
  state.star_level = scheme.star_level;
  state.plan_period = scheme.plan_period;
  state.current_numbers = scheme.recommended_numbers;
  // Comes last because the preparation receives this state and should find the scheme's fields
  // already in it.
  prepare_strategy(scheme, state);
  return state;
}

// The pointer must hold an exception, as std::rethrow_exception does not accept null. Exceptions
// not derived from std::exception have no text to read and get a fixed one.
QString failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return 脱敏文本(QString::fromUtf8(error.what()));
  } catch (...) {
    return QStringLiteral("未知错误");
  }
}

QString failure_type(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    // typeid on the reference gives the thrown class, not std::exception; the name's form depends
    // on the compiler, so it suits a log and not comparisons.
    return QString::fromUtf8(typeid(error).name());
  } catch (...) {
    return QStringLiteral("unknown");
  }
}

QString append_note(const QString& remark, const QString& note) {
  return betting_issue_numbering::append_remark_note(remark, note);
}

QString multiplier_note(std::int64_t strategy, std::int64_t executed, const QString& method,
                        std::int64_t round, const QString& adjustment) {
  // Multiples below 1 are shown as 1, matching the floor used when they are executed.
  const std::int64_t s = std::max<std::int64_t>(1, strategy);
  const std::int64_t e = std::max<std::int64_t>(1, executed);
  QString scope;
  if (!method.isEmpty() && round > 0) {
    scope = method + QStringLiteral("第%1轮").arg(round);
  } else if (round > 0) {
    scope = QStringLiteral("第%1轮").arg(round);
  } else {
    scope = method.isEmpty() ? QStringLiteral("当前策略") : method;
  }
  QString note = QStringLiteral("本期执行：%1，策略%2倍，执行%3倍").arg(scope).arg(s).arg(e);
  if (!adjustment.isEmpty())
    note += QStringLiteral("（全局修正") + adjustment + QStringLiteral("）");
  return note;
}

// since_seconds must come from 时钟::单调秒 too; a wall-clock time would give a meaningless difference.
double elapsed_ms(double since_seconds) { return (时钟::单调秒() - since_seconds) * 1000.0; }

}  // namespace betting_engine_support
