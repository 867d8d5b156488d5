/*
 * Covers the recommendation weights from the plain functions up to the dialog and its input field.
 * Drafts are completed without rescaling, shown according to the chosen strategy, and brought to a
 * sum of 100 only when the dialog collects its settings. After saving, the open page is asked to
 * drop its old recommendation and compute a new one. A small page class stands in for the trend
 * page, records the calls it receives and can be told to decline or to throw.
 */
#include "界面模块/主窗口/VelquaAI权重设置对话框.h"

#include "界面模块/主窗口/权重比例调节输入框.h"
#include "界面模块/基础架构/VelquaAI推荐页面接口.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Returns -1 for a name that is absent. That cannot be confused with a weight, since negative ones
// are raised to 0.
double 值(const VelquaAI权重映射& weights, const QString& name) {
  for (const auto& [key, value] : weights) {
    if (key == name) return value;
  }
  return -1;
}

// There are ten names, so the sum is ten times the value given.
VelquaAI权重映射 全部为(double value) {
  VelquaAI权重映射 weights;
  for (const QString& name : VelquaAI权重名称列表()) weights.emplace_back(name, value);
  return weights;
}

// A trend page with an adaptation profile.
class 推荐页 final : public QWidget, public VelquaAI推荐页面接口 {
 public:
  std::optional<VelquaAI权重映射> VelquaAI玩法适配正式权重() const override { return formal; }
  void _取消待执行趋势刷新() override { calls << "cancel"; }
  void 清除VelquaAI推荐状态() override { calls << "clear"; }
  bool _重新计算VelquaAI当前推荐() override {
    // Noted before the throw, so a recomputation that fails still shows up in the list of calls.
    calls << "recompute";
    if (fail) throw std::runtime_error("K线组已失效");
    return recomputes;
  }
  bool 设置趋势数据摘要(const QString& text) override {
    summary = text;
    return true;
  }
  // Empty means that the page has no adapted weights to offer.
  std::optional<VelquaAI权重映射> formal;
  QStringList calls;
  QString summary;
  bool recomputes = true;
  bool fail = false;
};

// Only the page lookup is set; without a page it returns null. The page is not owned and must
// outlive the dialog.
std::unique_ptr<VelquaAIWeightSettingsDialog> open(const 软件设置& 设置, QWidget* page = nullptr) {
  VelquaAI权重设置依赖 deps;
  deps.当前页面 = [page] { return page; };
  return std::make_unique<VelquaAIWeightSettingsDialog>(设置, deps);
}

}  // namespace

TEST(VelquaAIWeights, CompletingCustomProportionsNeverRescales) {
  const VelquaAI权重映射 general = 读取VelquaAI通用权重比例();
  const QString first = VelquaAI权重名称列表()[0];
  const QString second = VelquaAI权重名称列表()[1];
  // Only two given, one of them negative, one not finite, nothing rescaled.
  VelquaAI权重映射 partial = {{first, -4.0}, {second, std::numeric_limits<double>::infinity()}};
  const VelquaAI权重映射 completed = 补全VelquaAI自定义权重草稿(partial);
  // The negative value becomes 0, while the infinite one is replaced by the general weight of the
  // same name.
  EXPECT_EQ(值(completed, first), 0.0);
  EXPECT_EQ(值(completed, second), 值(general, second));
  EXPECT_EQ(completed.size(), 10u);
  // Ten weights of 30 add up to 300 and stay as they are.
  EXPECT_EQ(值(补全VelquaAI自定义权重草稿(全部为(30.0)), first), 30.0);
  // With nothing above zero there are no proportions to keep, so the general set is used.
  EXPECT_EQ(补全VelquaAI自定义权重草稿(全部为(0.0)), general);
}

TEST(VelquaAIWeights, AutomaticPreviewPrefersTheOpenPagesProfile) {
  推荐页 page;
  const VelquaAI显示权重 none = 读取VelquaAI策略显示权重(QStringLiteral("自动适配"), {}, &page);
  // The page is there but offers no weights, so a default preview is shown together with the
  // reason.
  EXPECT_EQ(none.说明,
            QStringLiteral("当前还没有可读取的趋势图，明细先显示高频一星胆码的自动适配预览。"));
  double sum = 0;
  for (const auto& entry : none.权重) sum += entry.second;
  EXPECT_NEAR(sum, 100.0, 1e-6);
  // Ten weights of 1 are shown as 10 % each.
  page.formal = 全部为(1.0);
  const VelquaAI显示权重 own = 读取VelquaAI策略显示权重(QStringLiteral("自动适配"), {}, &page);
  EXPECT_TRUE(own.说明.startsWith(QStringLiteral("当前明细显示正在查看的趋势图自动适配比例")));
  EXPECT_NEAR(值(own.权重, VelquaAI权重名称列表()[3]), 10.0, 1e-6);  // normalised
  // The page still offers its own weights, but they count only under the automatic strategy.
  const VelquaAI显示权重 general = 读取VelquaAI策略显示权重(QStringLiteral("通用权重"), {}, &page);
  EXPECT_EQ(general.权重, 读取VelquaAI通用权重比例());
}

TEST(VelquaAIWeights, SwitchingStrategiesKeepsTheCustomDraft) {
  auto dialog = open({});
  const auto& c = dialog->控件();
  c.权重策略->setCurrentText(QStringLiteral("自定义权重"));
  for (const auto& entry : c.权重输入框) EXPECT_FALSE(entry.second->isReadOnly());
  // Raising one field alone moves the sum away from 100, which brings up the hint about saving.
  c.权重输入框[0].second->setValue(40.0);
  EXPECT_TRUE(c.总和标签->text().endsWith(QStringLiteral("。保存时会自动按比例整理为 100%。")));
  c.权重策略->setCurrentText(QStringLiteral("通用权重"));
  const VelquaAI权重映射 general = 读取VelquaAI通用权重比例();
  for (const auto& [name, input] : c.权重输入框) {
    EXPECT_TRUE(input->isReadOnly());
    // The fields show two decimals, so the general weight is rounded in the same way before the
    // comparison.
    EXPECT_NEAR(input->value(), std::round(值(general, name) * 100) / 100, 1e-9);
  }
  EXPECT_EQ(c.总和标签->text(), QStringLiteral("当前总和：100.00%"));
  // Saved under another strategy, the edited draft becomes the custom weights.
  const VelquaAI权重保存结果 saved = dialog->采集设置();
  EXPECT_TRUE(saved.有变化);
  EXPECT_FALSE(saved.已整理);
  double sum = 0;
  for (const auto& entry : saved.设置.VelquaAI自定义权重) sum += entry.second;
  EXPECT_NEAR(sum, 100.0, 1e-6);
  EXPECT_GT(值(saved.设置.VelquaAI自定义权重, c.权重输入框[0].first),
            值(general, c.权重输入框[0].first));
  c.权重策略->setCurrentText(QStringLiteral("自定义权重"));
  // Back at 40 and not at the rescaled share: collecting the settings leaves the draft as the user
  // typed it.
  EXPECT_EQ(c.权重输入框[0].second->value(), 40.0);
}

TEST(VelquaAIWeights, AllZeroCustomSavesTheGeneralProportions) {
  软件设置 stored;
  // Starts under the custom strategy, so the fields hold the user's own weights and not a preview.
  stored.VelquaAI权重策略 = QStringLiteral("自定义权重");
  auto dialog = open(stored);
  for (const auto& entry : dialog->控件().权重输入框) entry.second->setValue(0.0);
  // A sum of zero cannot be scaled to 100, so the general proportions are saved instead.
  EXPECT_EQ(dialog->采集设置().设置.VelquaAI自定义权重, 读取VelquaAI通用权重比例());
}

TEST(VelquaAIWeights, FusionSwitchAndModeDriveTheExplanation) {
  auto dialog = open({});
  const auto& c = dialog->控件();
  EXPECT_EQ(c.历史融合启用->text(), QStringLiteral("已启用"));
  EXPECT_TRUE(c.历史融合说明->text().startsWith(QStringLiteral("均衡：")));
  c.历史融合模式->setCurrentText(QStringLiteral("灵敏"));
  EXPECT_TRUE(c.历史融合说明->text().startsWith(QStringLiteral("灵敏：")));
  c.历史融合启用->setChecked(false);
  EXPECT_EQ(c.历史融合启用->text(), QStringLiteral("已关闭"));
  EXPECT_FALSE(c.历史融合模式->isEnabled());
  EXPECT_TRUE(c.历史融合说明->text().startsWith(QStringLiteral("关闭后")));
  // A dialog that nobody touched must report no change.
  EXPECT_FALSE(open({})->采集设置().有变化);
}

TEST(VelquaAIWeights, RefreshRecomputesTheOpenPageOrSaysWhyNot) {
  struct Case {
    bool recomputes, fail;
    QString status, summary;
  };
  // When the page recomputes, its summary is left alone. When it declines or throws, the status
  // text tells the two apart and the summary says what to do next.
  const Case cases[] = {
      {true, false, QStringLiteral("VelquaAI推荐设置已更新，当前推荐已重新计算"), QString()},
      {false, false, QStringLiteral("VelquaAI推荐设置已更新"),
       QStringLiteral("VelquaAI分析：推荐设置已更新，生成趋势图后自动应用。")},
      {false, true, QStringLiteral("推荐设置已保存，当前推荐暂未重算"),
       QStringLiteral("VelquaAI分析：推荐设置已保存，当前推荐暂未重算，请重新生成趋势图。")},
  };
  for (const Case& c : cases) {
    推荐页 page;
    page.recomputes = c.recomputes;
    page.fail = c.fail;
    QStringList status;
    VelquaAI权重设置依赖 deps;
    deps.当前页面 = [&page] { return &page; };
    deps.状态消息 = [&](const QString& text, int ms) {
      status << text + "|" + QString::number(ms);
    };
    系统设置保存后刷新权重结果(deps);
    // The order matters: a pending refresh is cancelled and the old state cleared before the new
    // computation. All three calls are made even when the last one fails.
    EXPECT_EQ(page.calls, (QStringList{"cancel", "clear", "recompute"}));
    EXPECT_EQ(page.summary, c.summary);
    // Exactly one status message, shown for 4000 ms.
    EXPECT_EQ(status, QStringList{c.status + "|4000"});
  }
}

TEST(WeightRatioInput, StepsStayInRangeAndRepeatWhileHeld) {
  // Starts half a step below the top, so the first click must stop at 100 and not reach 100.5.
  WeightRatioAdjustInput input(QStringLiteral("数据质量"), 99.5);
  EXPECT_EQ(input.objectName(), QStringLiteral("weightRatioAdjustInput"));
  EXPECT_EQ(input.increaseButton()->toolTip(), QStringLiteral("数据质量增加 1%"));
  EXPECT_TRUE(input.isAccelerated());
  std::vector<double> seen;
  QObject::connect(&input, &WeightRatioAdjustInput::valueChanged,
                   [&](double value) { seen.push_back(value); });
  input.increaseButton()->click();
  input.increaseButton()->click();
  EXPECT_EQ(input.value(), 100.0);
  input.setValue(0.0);
  input.decreaseButton()->click();
  EXPECT_EQ(input.value(), 0.0);
  // Four actions, two signals: the second click up and the click down at 0 change nothing and stay
  // silent.
  EXPECT_EQ(seen, (std::vector<double>{100.0, 0.0}));
  EXPECT_TRUE(input.increaseButton()->autoRepeat());
  // A held button waits 250 ms, then repeats every 80 ms.
  EXPECT_EQ(input.increaseButton()->autoRepeatDelay(), 250);
  EXPECT_EQ(input.decreaseButton()->autoRepeatInterval(), 80);
  input.setReadOnly(true);
  EXPECT_TRUE(input.isReadOnly());
  // Read-only has to disable the step buttons too, or they could still change the value.
  EXPECT_FALSE(input.increaseButton()->isEnabled());
}
