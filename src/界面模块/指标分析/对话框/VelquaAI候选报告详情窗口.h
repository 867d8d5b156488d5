#pragma once

#include <QDialog>
#include <nlohmann/json.hpp>

// The modal "V2.1候选报告详情" dialog: one cached candidate weight report in
// full, from the plain dictionaries the report cache stores, so reports of
// any age show without rebuilding records. Built once in the constructor.
class VelquaAICandidateReportWindow : public QDialog {
  Q_OBJECT

 public:
  // An empty report takes the summary's "完整报告".
  explicit VelquaAICandidateReportWindow(
      QWidget* parent = nullptr,
      const nlohmann::ordered_json& 报告字典 = nlohmann::ordered_json::object(),
      const nlohmann::ordered_json& 摘要字典 = nlohmann::ordered_json::object());

  const nlohmann::ordered_json& 报告() const { return m_report; }
  const nlohmann::ordered_json& 摘要() const { return m_summary; }

 private:
  nlohmann::ordered_json m_report;
  nlohmann::ordered_json m_summary;
};

using VelquaAI候选报告详情窗口 = VelquaAICandidateReportWindow;

// One split statistic: name, hits/samples, rates and miss runs; "--" when empty.
namespace 候选报告详情 {
QString _格式化分区统计(const nlohmann::ordered_json& 统计);
}  // namespace 候选报告详情
