/*
 * Runs the hot and cold digit count behind a shared card page and turns the result into texts and
 * colours. The base page supplies a request, _开始计算 hands the counting to 运行计算, and the result
 * callback stores the result before _卡片内容 converts it for display. Table rows get their wording
 * from 明细文本 and their colour from 等级颜色, so both follow the same detail record.
 */
#include "界面模块/冷热分析/冷热分析模块.h"

#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"

#include <QLabel>

#include <cmath>

namespace {

数字分析卡片页设置 冷热页设置() {
  数字分析卡片页设置 s;
  s.页面名 = QStringLiteral("冷热分析");
  s.明细标题 = QStringLiteral("冷热明细");
  s.图表名 = QStringLiteral("冷热柱状图");
  s.排序选项 = HotColdAnalysisModule::排序选项;
  s.明细表头 = HotColdAnalysisModule::明细表头;
  s.卡片标题 = {QStringLiteral("热号"), QStringLiteral("冷号"), QStringLiteral("样本")};
  s.着色列 = {3, 4, 6};  // 冷热偏差, 偏差率, 等级
  return s;
}

}  // namespace

QString HotColdAnalysisModule::等级颜色(冷热级别 等级) {
  switch (等级) {
    case 冷热级别::明显偏热:
      return 主题配置::错误色;
    case 冷热级别::偏热:
      return 主题配置::警告色;
    case 冷热级别::正常:
    case 冷热级别::偏冷:
      return 主题配置::主色浅;
    case 冷热级别::明显偏冷:
      return QStringLiteral("#7d8cff");
  }
  // Reached only by a value outside the listed levels, which then shows in the plain text colour.
  return 主题配置::文本色;
}

QStringList HotColdAnalysisModule::明细文本(const 冷热数字明细& d) {
  QString deviation = QString::number(d.冷热偏差, 'f', 1);
  if (!deviation.startsWith(QLatin1Char('-'))) {
    deviation.prepend(QLatin1Char('+'));
  }
  // The rate is a fraction, rounded to a whole percent before its sign is chosen: 0.126 gives
  // "+13%", while -0.004 rounds to 0 and shows as "+0%".
  const long long percent = std::llround(d.偏差率 * 100.0);
  const QString rate = (percent >= 0 ? QStringLiteral("+") : QString()) + QString::number(percent) +
                       QStringLiteral("%");
  return {QString::number(d.号码),
          QString::number(d.出现次数),
          QString::number(d.理论次数, 'f', 1),
          deviation,
          rate,
          QString::number(d.当前遗漏),
          冷热级别文字(d.冷热等级)};
}

HotColdAnalysisModule::HotColdAnalysisModule(QWidget* parent,
                                             std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : DigitAnalysisCardPage(parent, std::move(数据服务), 冷热页设置()) {}

void HotColdAnalysisModule::init_ui() {
  DigitAnalysisCardPage::init_ui();
  // The indexes follow the order of 卡片标题 in 冷热页设置, and the base call above must run before the
  // labels are fetched.
  m_热号值 = 卡片值()[0];
  m_冷号值 = 卡片值()[1];
  m_样本值 = 卡片值()[2];
}

void HotColdAnalysisModule::_开始计算(const 数字分析卡片请求& 请求) {
  运行计算(
      请求,
      [analysis = m_分析服务](const 开奖数据行列表& rows, const 数字分析卡片请求& r) {
        std::vector<宽松数值> indexes(r.位置.begin(), r.位置.end());
        return analysis->计算冷热分析(*rows, r.期数, r.延迟, indexes, r.号码位数,
                                      解析冷热排序方式(r.排序));
      },
      [this](冷热分析结果 result) {
        m_最近分析结果 = std::move(result);
        _显示内容(_卡片内容(*m_最近分析结果));
      });
}

数字分析卡片内容 HotColdAnalysisModule::_卡片内容(const 冷热分析结果& 结果) {
  数字分析卡片内容 out;
  out.起始期号 = 结果.起始期号;
  out.结束期号 = 结果.结束期号;
  out.实际期数 = 结果.实际期数;
  out.摘要 = 结果.摘要;
  out.卡片值 = {数字列表文本(结果.热号列表), 数字列表文本(结果.冷号列表),
                QString::number(结果.实际期数) + QStringLiteral("期")};
  out.位置文本 = 结果.位置文本;
  out.参考值 = 结果.理论次数;
  out.空图文本 = QStringLiteral("暂无冷热数据");
  for (const 冷热数字明细& d : 结果.明细列表) {
    // Bar, row text and row colour are pushed together, so the three lists stay equal in length
    // and index i means the same digit in each.
    out.柱列表.push_back(
        {QString::number(d.号码), static_cast<double>(d.出现次数), 冷热级别文字(d.冷热等级)});
    out.行文本.push_back(明细文本(d));
    out.行颜色.push_back(等级颜色(d.冷热等级));
  }
  return out;
}

void 注册冷热分析页面() {
  注册页面类(QStringLiteral("界面模块.冷热分析"), QStringLiteral("冷热分析"),
             页面工厂Of<冷热分析模块>());
}
