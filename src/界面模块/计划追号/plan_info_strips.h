#pragma once

#include <QString>

class QFrame;
class QLabel;

// The draw strip above the plan workspace: the lottery, its latest issue
// and draw, and the AI state.
class PlanDrawStrip {
 public:
  QFrame* build();

  void 显示彩种(const QString& name);
  void 显示最新开奖(const QString& issue, const QString& digits);
  void 显示AI状态(const QString& text);

 private:
  friend class PlanTrackingViewProbe;

  QLabel* m_lottery = nullptr;
  QLabel* m_issue = nullptr;
  QLabel* m_draw = nullptr;
  QLabel* m_ai_state = nullptr;
};

// The information bar under the workspace: the plan, its state, the
// forecast cycle and the scheme's risk, above the fixed disclaimer.
class PlanInfoBar {
 public:
  static inline const QString 底部固定风险提示 = QStringLiteral(
      "本软件仅做彩票数据分析及数理研究，不承诺中奖结果，请理性分析，自行承担风险后果！");
  // What the page shows there; the widgets stay the bar's.
  struct 底部信息 {
    QString 计划信息;
    QString 计划状态;
    QString 预测周期;
    QString 风险提示;
  };

  QFrame* build();
  void 显示(const 底部信息& info);

 private:
  friend class PlanTrackingViewProbe;

  QLabel* m_info = nullptr;
  QLabel* m_state = nullptr;
  QLabel* m_forecast = nullptr;
  QLabel* m_risk_text = nullptr;
  QLabel* m_disclaimer = nullptr;
};
