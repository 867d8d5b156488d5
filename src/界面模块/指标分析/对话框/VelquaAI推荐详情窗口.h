#pragma once

#include "数据模块/VelquaAI推荐模型.h"

#include <QDialog>

class QPushButton;

// The modal "VelquaAI推荐依据" dialog: a read-only account of one AI
// recommendation as it was when opened. Everything is built in the
// constructor from the copy it keeps; nothing is recomputed later.
class VelquaAIRecommendationDetailWindow : public QDialog {
  Q_OBJECT

 public:
  VelquaAIRecommendationDetailWindow(QWidget* parent, const VelquaAI推荐结果& 推荐结果);

  const VelquaAI推荐结果& 推荐结果() const { return m_推荐结果; }
  QPushButton* 后台结果按钮() const { return m_后台结果按钮; }

 private:
  void _打开后台详情();

  VelquaAI推荐结果 m_推荐结果;
  QPushButton* m_后台结果按钮 = nullptr;
};

using VelquaAI推荐详情窗口 = VelquaAIRecommendationDetailWindow;

// The colour of a risk grade: "高" error, "低" success, anything else warning.
QString 风险颜色(const QString& 风险等级);
// A candidate's conservative excess for one observation length as a signed
// percentage with one decimal; "--" when it has no statistic of that length.
QString 格式化超额(const VelquaAI候选回测成绩& 候选, int 观察期数);
