// Issue texts (the first byte picks the lottery, the second the step, the rest
// is the issue): the parsers never fail, what parses formats back to the same
// value, and an advanced daily issue is again one of the lottery's issues.

#include "common/错误类型.h"
#include "fuzz/support/fuzz_support.h"
#include "网络数据平台/issue_sequence.h"
#include "网络数据平台/默认彩种配置.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fuzz_support;
  using namespace issue_sequence;
  prepare();
  if (size < 2) {
    return 0;
  }
  static const QStringList codes = [] {
    QStringList list;
    for (const 正式彩种配置项& item : 获取有效正式彩种配置列表()) list << item.彩种代码;
    return list;
  }();
  const QString& code = codes[data[0] % codes.size()];
  const std::int64_t step = static_cast<std::int64_t>(data[1] % 16) - 4;
  const QString issue = QString::fromUtf8(bytes(data + 2, size - 2));

  if (const auto daily = parse_daily_period_issue(code, issue)) {
    const auto again = parse_daily_period_issue(code, format_daily_period_issue(*daily));
    require(again == daily, "a daily issue does not format back to itself");
    try {
      const QString next = increment_daily_period_issue(code, issue, step);
      require(next.isEmpty() || parse_daily_period_issue(code, next).has_value(),
              "an advanced daily issue is no issue of the lottery");
    } catch (const 无效值错误&) {
    }
  }
  if (const auto yearly = parse_yearly_period_issue(code, issue)) {
    require(parse_yearly_period_issue(code, issue) == yearly, "the yearly parse is not stable");
  }
  if (const auto minute = parse_minute_issue(issue)) {
    require(parse_minute_issue(format_minute_issue(*minute)) == minute,
            "a minute issue does not format back to itself");
  }
  try {
    (void)increment_issue_number(code, issue, step);
  } catch (const 无效值错误&) {
  }
  return 0;
}
