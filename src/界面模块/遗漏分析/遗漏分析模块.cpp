/*
 * Fills the shared digit-card page with omission data. The settings give the base page its titles,
 * sort choices and headers; a request then goes through 运行计算 with one callback that computes and
 * one that takes the result. The result is kept for later readers and turned into cards, bars and
 * table rows.
 */
#include "界面模块/遗漏分析/遗漏分析模块.h"

#include "界面模块/主题配置.h"
#include "界面模块/基础架构/page_registry.h"

#include <QLabel>

namespace {

数字分析卡片页设置 遗漏页设置() {
  数字分析卡片页设置 s;
  s.页面名 = QStringLiteral("遗漏分析");
  s.明细标题 = QStringLiteral("遗漏明细");
  s.图表名 = QStringLiteral("遗漏柱状图");
  s.排序选项 = OmissionAnalysisModule::排序选项;
  s.明细表头 = OmissionAnalysisModule::明细表头;
  s.卡片标题 = {QStringLiteral("高位号码"), QStringLiteral("风险号码"), QStringLiteral("理论周期")};
  s.标题间距 = 4;
  // Indexes into 明细表头, counted from 0; reordering the headers or 明细文本 means changing these too.
  s.着色列 = {1, 5, 7};  // 当前遗漏, 遗漏倍率, 状态
  return s;
}

}  // namespace

QString OmissionAnalysisModule::等级颜色(遗漏级别 等级) {
  switch (等级) {
    case 遗漏级别::刚开出:
      return 主题配置::成功色;
    case 遗漏级别::正常:
      return 主题配置::主色浅;
    case 遗漏级别::可关注:
      return 主题配置::主色;
    case 遗漏级别::高位:
      return 主题配置::警告色;
    case 遗漏级别::过高风险:
      return 主题配置::错误色;
  }
  // Reached for a value outside the listed levels.
  return 主题配置::文本色;
}

QStringList OmissionAnalysisModule::明细文本(const 遗漏数字明细& d) {
  // The order must match 明细表头, column for column.
  return {QString::number(d.号码),
          QString::number(d.当前遗漏),
          QString::number(d.平均遗漏, 'f', 1),
          QString::number(d.最大遗漏),
          QString::number(d.理论周期, 'f', 1),
          QString::number(d.遗漏倍率, 'f', 2),
          QString::number(d.出现期数),
          遗漏级别文字(d.遗漏等级)};
}

OmissionAnalysisModule::OmissionAnalysisModule(QWidget* parent,
                                               std::shared_ptr<const 桌面开奖查询服务> 数据服务)
    : DigitAnalysisCardPage(parent, std::move(数据服务), 遗漏页设置()) {}

void OmissionAnalysisModule::init_ui() {
  DigitAnalysisCardPage::init_ui();
  // The indexes follow 卡片标题 in the settings, and _卡片内容 fills its values in the same order.
  m_高位值 = 卡片值()[0];
  m_风险值 = 卡片值()[1];
  m_周期值 = 卡片值()[2];
}

void OmissionAnalysisModule::_开始计算(const 数字分析卡片请求& 请求) {
  // The computing callback captures the service pointer and not the page, and takes its inputs
  // from the request, so it doesn't touch widgets.
  运行计算(
      请求,
      [analysis = m_分析服务](const 开奖数据行列表& rows, const 数字分析卡片请求& r) {
        const std::vector<宽松数值> indexes(r.位置.begin(), r.位置.end());
        return analysis->计算遗漏分析(*rows, r.期数, r.延迟, indexes, r.号码位数,
                                      解析遗漏排序方式(r.排序));
      },
      [this](遗漏分析结果 result) {
        m_最近分析结果 = std::move(result);
        // Built from the stored copy, since result has just been moved from.
        _显示内容(_卡片内容(*m_最近分析结果));
      });
}

数字分析卡片内容 OmissionAnalysisModule::_卡片内容(const 遗漏分析结果& 结果) {
  数字分析卡片内容 out;
  out.起始期号 = 结果.起始期号;
  out.结束期号 = 结果.结束期号;
  out.实际期数 = 结果.实际期数;
  out.摘要 = 结果.摘要;
  out.卡片值 = {数字列表文本(结果.高位号码列表), 数字列表文本(结果.风险号码列表),
                QString::number(结果.理论周期, 'f', 1) + QStringLiteral("期")};
  out.位置文本 = 结果.位置文本;
  out.参考值 = 结果.理论周期;
  out.空图文本 = QStringLiteral("暂无遗漏数据");
  // Bar, row text and row colour are added together, so one index means the same digit in all
  // three lists.
  for (const 遗漏数字明细& d : 结果.明细列表) {
    out.柱列表.push_back(
        {QString::number(d.号码), static_cast<double>(d.当前遗漏), 遗漏级别文字(d.遗漏等级)});
    out.行文本.push_back(明细文本(d));
    out.行颜色.push_back(等级颜色(d.遗漏等级));
  }
  return out;
}

void 注册遗漏分析页面() {
  注册页面类(QStringLiteral("界面模块.遗漏分析"), QStringLiteral("遗漏分析"),
             页面工厂Of<遗漏分析模块>());
}
