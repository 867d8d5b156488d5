#include "界面模块/智能投注/scheme_editor.h"

#include "support/test_runtime.h"
#include "数据模块/betting_strategy_store.h"
#include "界面模块/主题配置.h"
#include "界面模块/智能投注/智能投注样式.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGraphicsEffect>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace scheme_editor_test {

using betting_scheme::BettingScheme;
using json = nlohmann::ordered_json;

struct Warning {
  QString title;
  QString text;
};

class RecordingDialogs : public SchemeEditorDialogs {
 public:
  explicit RecordingDialogs(std::vector<Warning>* log) : m_log(log) {}
  void warn(QWidget*, const QString& title, const QString& text) override {
    m_log->push_back({title, text});
  }

 private:
  std::vector<Warning>* m_log;
};

BettingScheme sample_scheme() {
  BettingScheme s;
  s.scheme_id = QStringLiteral("s1");
  s.scheme_name = QStringLiteral("万位5码");
  s.source_plan_id = QStringLiteral("P1");
  s.lottery_code = QStringLiteral("trx_ffc");
  s.play_name = QStringLiteral("万位定位胆");
  s.star_level = 1;
  s.bet_count = 5;
  s.odds_prize = Decimal::parse("19.8");
  return s;
}

class SchemeEditorTest : public ::testing::Test {
 protected:
  SchemeEditorTest()
      : root(test_runtime::fresh_dir(QStringLiteral("strategies"))), editor(nullptr, root) {
    editor.set_dialogs(std::make_unique<RecordingDialogs>(&warnings));
    editor.resize(900, 760);
  }

  template <class T>
  T* beside(QWidget* scope, const char* caption) {
    for (QGridLayout* grid : scope->findChildren<QGridLayout*>()) {
      for (int i = 0; i < grid->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(grid->itemAt(i)->widget());
        auto* box = qobject_cast<QAbstractButton*>(grid->itemAt(i)->widget());
        const QString text = label ? label->text() : box ? box->text() : QString();
        if (text != QString::fromUtf8(caption)) continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        if (QLayoutItem* item = grid->itemAtPosition(row, column + columns)) {
          return qobject_cast<T*>(item->widget());
        }
      }
    }
    return nullptr;
  }
  template <class T>
  T* field(const char* caption) {
    return beside<T>(&editor, caption);
  }
  // A control of the parameter panel on show.
  template <class T>
  T* panel(const char* caption) {
    return beside<T>(stack()->currentWidget(), caption);
  }
  QStackedWidget* stack() const {
    for (auto* s : editor.findChildren<QStackedWidget*>()) {
      if (s->count() == 9) return s;
    }
    return nullptr;
  }
  template <class T>
  T* named(const char* text) const {
    for (T* w : editor.findChildren<T*>()) {
      if (w->text() == QString::fromUtf8(text)) return w;
    }
    return nullptr;
  }
  QLabel* summary() const { return editor.findChild<QLabel*>(QStringLiteral("summaryText")); }
  QLabel* banner() const { return editor.findChild<QLabel*>(QStringLiteral("modeBanner")); }
  bool summary_becomes(const QString& text) const {
    const bool reached = QTest::qWaitFor([&] { return summary()->text() == text; }, 10000);
    EXPECT_EQ(summary()->text(), text);
    return reached;
  }
  bool summary_contains(const QString& part) const {
    const bool reached = QTest::qWaitFor([&] { return summary()->text().contains(part); }, 10000);
    EXPECT_TRUE(reached) << summary()->text().toStdString();
    return reached;
  }
  void load_and_edit(const BettingScheme& scheme) {
    editor.load_scheme(scheme);
    editor.enter_edit_mode();
  }

  QString root;
  std::vector<Warning> warnings;
  SchemeEditor editor;
};

// ---- frame and modes ----

TEST_F(SchemeEditorTest, 初始预览按模型默认值) {
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("中挂倍投"));
  EXPECT_EQ(banner()->text(), QStringLiteral("只读预览 — 双击方案或点击编辑按钮进入编辑模式"));
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("198.000 元"));
  summary_becomes(QStringLiteral(
      "单倍投入：0.200 元    下一期投入：0.200 元    下一期倍数：1 倍    本轮边界：按中挂周期、收益"
      "目标和下方风控条件重算"));
  EXPECT_EQ(panel<QLineEdit>("自动口径")->text(), QStringLiteral("30期内已中次数 > 已挂次数"));
  EXPECT_EQ(panel<QLineEdit>("当前需中")->text(), QStringLiteral("1 次"));
  EXPECT_EQ(panel<QLineEdit>("剩余需中")->text(), QStringLiteral("1 次"));
  EXPECT_EQ(panel<QLineEdit>("下一期倍数")->text(), QStringLiteral("1 倍"));
  EXPECT_EQ(panel<QLineEdit>("下一期投入")->text(), QStringLiteral("0.200 元"));
  EXPECT_EQ(editor.current_scheme(), std::nullopt);
}

TEST_F(SchemeEditorTest, 只读编辑与运行锁定) {
  struct Case {
    const char* name;
    std::function<void(SchemeEditor&)> act;
    bool editing;
    const char* banner;
    bool dimmed;
  };
  const char* read_only = "只读预览 — 双击方案或点击编辑按钮进入编辑模式";
  const char* locked = "自动投注运行中 — 方案设定已锁定，关闭自动投注后可编辑";
  const Case cases[] = {
      {"进入编辑", [](SchemeEditor& e) { e.enter_edit_mode(); }, true,
       "编辑中 — 修改完成后点击保存或取消", false},
      {"退出编辑",
       [](SchemeEditor& e) {
         e.enter_edit_mode();
         e.exit_edit_mode();
       },
       false, read_only, true},
      {"锁定中进入编辑",
       [](SchemeEditor& e) {
         e.set_auto_betting_locked(true);
         e.enter_edit_mode();
       },
       false, locked, true},
      {"编辑中被锁定",
       [](SchemeEditor& e) {
         e.enter_edit_mode();
         e.set_auto_betting_locked(true);
       },
       false, locked, true},
      {"锁定中退出编辑",
       [](SchemeEditor& e) {
         e.set_auto_betting_locked(true);
         e.exit_edit_mode();
       },
       false, locked, true},
      {"解锁不进入编辑",
       [](SchemeEditor& e) {
         e.enter_edit_mode();
         e.set_auto_betting_locked(true);
         e.set_auto_betting_locked(false);
       },
       false, read_only, true},
  };
  for (const Case& c : cases) {
    SchemeEditor e(nullptr, root);
    e.load_scheme(sample_scheme());
    c.act(e);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.is_editing(), c.editing);
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("modeBanner"))->text(),
              QString::fromUtf8(c.banner));
    EXPECT_EQ(e.findChild<QWidget*>(QStringLiteral("readOnlyVeil"))->isVisibleTo(&e), c.dimmed);
    for (const char* text : {"保存", "取消"}) {
      QPushButton* button = nullptr;
      for (auto* b : e.findChildren<QPushButton*>()) {
        if (b->text() == QString::fromUtf8(text)) button = b;
      }
      EXPECT_EQ(button->isEnabled(), c.editing) << text;
    }
    for (auto* box : e.findChildren<QCheckBox*>()) EXPECT_EQ(box->isEnabled(), c.editing);
    for (auto* combo : e.findChildren<QComboBox*>()) {
      if (combo->isVisibleTo(&e)) {
        EXPECT_EQ(combo->isEnabled(), c.editing);
      }
    }
    EXPECT_EQ(e.method_combo()->isEnabled(), c.editing);
    // The read-only facts are never disabled.
    for (auto* line : e.findChildren<QLineEdit*>()) {
      if (line->isReadOnly() && line->text() == QStringLiteral("万位定位胆")) {
        EXPECT_TRUE(line->isEnabled());
      }
    }
  }
}

// Outside edit mode every visible part of the cards is drawn 45 % of the way
// towards the page's background, however the editor is sized, and the cards
// are never first drawn into a pixmap of their own for it.
TEST_F(SchemeEditorTest, 只读时可见区域整体调暗) {
  // Styled as in the window, where every widget has a background of its own.
  editor.setStyleSheet(主题配置::全局样式() + smart_betting_stylesheet());
  editor.load_scheme(sample_scheme());
  editor.enter_edit_mode();
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  auto* scroll = editor.findChild<QScrollArea*>();
  QWidget* viewport = scroll->viewport();
  EXPECT_EQ(scroll->widget()->graphicsEffect(), nullptr);
  const QColor veil(主题配置::背景色);
  for (const QSize size : {QSize(900, 760), QSize(560, 900)}) {
    SCOPED_TRACE(size.width());
    editor.resize(size);
    editor.enter_edit_mode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.size() == size; }));
    const QImage editing = editor.grab().toImage();
    editor.exit_edit_mode();
    const QImage dimmed = editor.grab().toImage();
    const QRect area(viewport->mapTo(&editor, QPoint(0, 0)), viewport->size());
    const QWidget* card = scroll->widget()->findChild<QFrame*>(QStringLiteral("smartCard"));
    ASSERT_NE(card, nullptr);
    // Points of the viewport's own background, in the content's margins
    // above and left of the cards, from one end of the viewport to the
    // other, and of a card's own background above its title.
    for (const QPoint at :
         {area.topLeft() + QPoint(2, 2), QPoint(area.right() - 2, area.top() + 2),
          QPoint(area.left() + 2, area.center().y()), QPoint(area.left() + 2, area.bottom() - 2),
          card->mapTo(&editor, QPoint(card->width() / 2, 4))}) {
      const QColor before = editing.pixelColor(at);
      const QColor after = dimmed.pixelColor(at);
      const auto expected = [](int content, int under) {
        return static_cast<int>(std::lround(0.55 * content + 0.45 * under));
      };
      EXPECT_NEAR(after.red(), expected(before.red(), veil.red()), 2) << at.x() << "," << at.y();
      EXPECT_NEAR(after.green(), expected(before.green(), veil.green()), 2);
      EXPECT_NEAR(after.blue(), expected(before.blue(), veil.blue()), 2);
    }
  }
}

TEST_F(SchemeEditorTest, 风控值只在勾选且编辑时可改) {
  load_and_edit(sample_scheme());
  auto* box = named<QCheckBox>("本轮最大本金");
  auto* value = field<QDoubleSpinBox>("本轮最大本金");
  ASSERT_NE(value, nullptr);
  EXPECT_FALSE(value->isEnabled());
  box->click();
  EXPECT_TRUE(value->isEnabled());
  editor.exit_edit_mode();
  EXPECT_FALSE(value->isEnabled());
  EXPECT_TRUE(box->isChecked());
}

// ---- load and collect ----

TEST_F(SchemeEditorTest, 基础字段往返) {
  BettingScheme s = sample_scheme();
  s.scheme_name = QStringLiteral("   ");
  s.bet_count = 8;
  s.calculation_bet_count = 12;
  s.number_change_rule = QStringLiteral("挂后换号");
  s.number_change_periods = 7;
  s.analysis_strategy = QStringLiteral("随便");
  s.max_period = 900;  // beyond the field
  s.max_period_enabled = true;
  s.max_capital = Decimal::parse("650.5");
  s.stop_loss_enabled = true;
  s.stop_profit = Decimal(40);
  s.max_consecutive_miss = 9;
  s.max_consecutive_miss_enabled = true;
  s.math_stop = true;
  s.risk_mode = QStringLiteral("激进");
  s.enabled = true;
  load_and_edit(s);
  EXPECT_EQ(field<QLineEdit>("注数")->text(), QStringLiteral("当前 8 注 / 倍投按 12 注"));
  EXPECT_EQ(field<QLineEdit>("方案来源")->text(), QStringLiteral("计划追号"));
  EXPECT_EQ(field<QLineEdit>("星级")->text(), QStringLiteral("1"));
  EXPECT_EQ(field<QComboBox>("参数策略")->currentText(), QStringLiteral("多窗均衡"));
  auto* periods = field<QStackedWidget>("换号期数");
  ASSERT_NE(periods, nullptr);
  EXPECT_EQ(periods->currentIndex(), 0);  // 挂后换号 uses no N

  const BettingScheme out = editor.collect_scheme();
  EXPECT_EQ(out.scheme_name, QStringLiteral("未命名"));
  EXPECT_EQ(out.number_change_rule, QStringLiteral("挂后换号"));
  EXPECT_EQ(out.number_change_periods, 7);
  EXPECT_EQ(out.plan_period, 1);
  EXPECT_EQ(out.analysis_strategy, QStringLiteral("多窗均衡"));
  EXPECT_EQ(out.max_period, 500);
  EXPECT_TRUE(out.max_period_enabled);
  EXPECT_EQ(out.max_capital, Decimal::parse("650.5"));
  EXPECT_TRUE(out.stop_loss_enabled);
  EXPECT_EQ(out.stop_profit, Decimal(40));
  EXPECT_EQ(out.max_consecutive_miss, 9);
  EXPECT_TRUE(out.math_stop);
  // What the editor never writes stays as loaded.
  EXPECT_EQ(out.risk_mode, QStringLiteral("激进"));
  EXPECT_EQ(out.lottery_code, QStringLiteral("trx_ffc"));
  EXPECT_EQ(out.calculation_bet_count, 12);
  EXPECT_TRUE(out.enabled);
  // Decimals go through the field's shortest text.
  EXPECT_EQ(out.to_dict()["odds_prize"], "19.8");
  EXPECT_EQ(out.to_dict()["stop_loss"], "300.0");
  EXPECT_EQ(editor.current_scheme()->scheme_name, QStringLiteral("未命名"));

  // A rule with N shows the period field.
  field<QComboBox>("换号规则")->setCurrentText(QStringLiteral("连挂N期换号"));
  EXPECT_EQ(periods->currentIndex(), 1);
  EXPECT_EQ(editor.collect_scheme().plan_period, 7);
}

TEST_F(SchemeEditorTest, 每种倍投方式的参数往返) {
  struct Case {
    const char* method;
    const char* params_in;
    const char* method_out;
    const char* params_out;
  };
  const Case cases[] = {
      {"普通倍投", R"({"mode":"regular"})", "普通倍投", R"({"mode":"regular"})"},
      {"高级倍投", "{}", "高级倍投", R"({"mode":"advanced"})"},
      {"推波倍投", "{}", "推波倍投", R"({"mode":"push_static"})"},
      {"斐波那契倍投",
       R"({"start_index":3,"maximum_index":30,"hit_action":"归零","hit_steps":4,"miss_action":"乱来","miss_steps":0})",
       "斐波那契倍投",
       R"({"mode":"fibonacci","start_index":3,"maximum_index":30,"hit_action":"归零","hit_steps":4,"miss_action":"前进","miss_steps":1})"},
      {"命中率倍投", R"({"profit_mode":"custom","custom_target_profit":12.5,"expected_rate":65})",
       "命中率倍投",
       R"({"mode":"hit_rate","target_mode":"自定义收益目标","target_profit":12.5,"expected_hit_rate":0.65,"base_multiplier":1})"},
      {"中挂倍投", R"({"target_mode":"自定义","target_profit":8,"required_lead_count":3})",
       "中挂倍投",
       R"({"mode":"middle_recovery","target_mode":"自定义收益目标","target_profit":8.0,"required_lead_count":3,"profit_ratio":1,"base_multiplier":1})"},
      {"M中N倍投", R"({"plan_target_hits":5,"target_profit":2})", "目标命中倍投",
       R"({"mode":"target_hits","target_hits":5,"target_profit":2.0,"base_multiplier":1})"},
      {"目标命中倍投", "{}", "目标命中倍投",
       R"({"mode":"target_hits","target_hits":1,"target_profit":0.0,"base_multiplier":1})"},
      {"层进倍投",
       R"({"custom_target_profit":3,"layer_periods":4,"added_groups_per_failed_stage":0})",
       "层进倍投",
       R"({"mode":"layered","target_mode":"自定义收益目标","target_profit":3.0,"stage_periods":4,"target_success_groups":1,"added_groups_per_failed_stage":1,"max_stage_count":10,"base_multiplier":1})"},
      {"层进倍投", "{}", "层进倍投",
       R"({"mode":"layered","target_mode":"自定义收益目标","target_profit":0.1,"stage_periods":3,"target_success_groups":1,"added_groups_per_failed_stage":1,"max_stage_count":10,"base_multiplier":1})"},
      {"层进推波", R"({"push_periods":5,"max_stage_count":5000,"max_retries_per_stage":0})",
       "层进推波",
       R"({"mode":"push_wave","target_mode":"自定义收益目标","target_profit":0.0,"wave_periods":5,"max_stage_count":100,"max_retries_per_stage":0,"base_multiplier":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    BettingScheme s = sample_scheme();
    s.betting_method = QString::fromUtf8(c.method);
    s.betting_params = json::parse(c.params_in);
    load_and_edit(s);
    EXPECT_EQ(editor.current_scheme()->betting_method, QString::fromUtf8(c.method_out));
    const BettingScheme out = editor.collect_scheme();
    EXPECT_EQ(out.betting_method, QString::fromUtf8(c.method_out));
    EXPECT_EQ(out.betting_params.dump(), json::parse(c.params_out).dump());
    EXPECT_EQ(stack()->currentIndex(),
              SchemeEditor::BETTING_METHODS().indexOf(QString::fromUtf8(c.method_out)));
  }
}

TEST_F(SchemeEditorTest, 命中率读取与空参数) {
  struct Case {
    const char* params;
    const char* shown;
  };
  const Case cases[] = {{R"({"expected_hit_rate":0.65})", "65.00 %"},
                        {R"({"expected_hit_rate":65})", "65.00 %"},
                        {R"({"expected_hit_rate":0.005})", "1.00 %"},
                        {R"({"hit_rate_threshold":0,"expected_rate":80})", "50.00 %"},
                        {R"({"expected_rate":80})", "80.00 %"},
                        // A scheme without parameters shows the defaults, not the last scheme's.
                        {"{}", "50.00 %"}};
  BettingScheme s = sample_scheme();
  s.betting_method = QStringLiteral("命中率倍投");
  for (const Case& c : cases) {
    s.betting_params = json::parse(c.params);
    editor.load_scheme(s);
    EXPECT_EQ(panel<QDoubleSpinBox>("目标命中率")->text(), QString::fromUtf8(c.shown)) << c.params;
  }
}

TEST_F(SchemeEditorTest, 未知方式保留组合框) {
  BettingScheme s = sample_scheme();
  s.betting_method = QStringLiteral("层进倍投");
  editor.load_scheme(s);
  s.betting_method = QStringLiteral("固定金额");
  editor.load_scheme(s);
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("层进倍投"));
  auto notes = editor.findChildren<QLabel*>(QStringLiteral("warningNote"));
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("当前方式：请选择清晰可执行的倍投方式。");
  }));
}

// ---- amounts ----

TEST_F(SchemeEditorTest, 金额模式按平台与星级) {
  struct Case {
    int star;
    const char* mode;
    const char* custom;
    const char* platform;
    bool custom_shown;
    const char* tier;
    const char* field;
    const char* saved_mode;
    const char* saved_custom;
  };
  const Case cases[] = {
      {5, "自定义金额", "12", "blueprint", true, "2角", "12.000 元", "自定义金额", "12.0"},
      {5, "自定义金额", "5", "huizhong", true, "2角", "8.000 元", "自定义金额", "8.0"},
      {5, "自定义金额", "12", "ruifeng", false, "2角", "12.000 元", "2角", "12.0"},
      {3, "自定义金额", "12", "", false, "2角", "12.000 元", "2角", "12.0"},
      {3, "1分", "0.2", "", false, "1分", "0.200 元", "1分", "0.2"},
      {3, "五毛", "0.2", "", false, "2角", "0.200 元", "2角", "0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.platform);
    editor.set_platform_id(QString::fromUtf8(c.platform));
    BettingScheme s = sample_scheme();
    s.star_level = c.star;
    s.amount_mode = QString::fromUtf8(c.mode);
    s.custom_amount = Decimal::parse(c.custom);
    load_and_edit(s);
    auto* custom = named<QRadioButton>("自定义金额");
    EXPECT_EQ(custom->isChecked(), c.custom_shown);
    EXPECT_EQ(custom->isEnabled(), c.star == 5 && std::string(c.platform) != "ruifeng");
    EXPECT_EQ(field<QComboBox>("预设金额")->currentText(), QString::fromUtf8(c.tier));
    EXPECT_EQ(field<QComboBox>("预设金额")->isEnabled(), !c.custom_shown);
    EXPECT_EQ(field<QDoubleSpinBox>("自定义金额")->text(), QString::fromUtf8(c.field));
    EXPECT_EQ(field<QDoubleSpinBox>("自定义金额")->isEnabled(), c.custom_shown);
    const BettingScheme out = editor.collect_scheme();
    EXPECT_EQ(out.amount_mode, QString::fromUtf8(c.saved_mode));
    EXPECT_EQ(out.to_dict()["custom_amount"], c.saved_custom);
  }
}

TEST_F(SchemeEditorTest, 切换到不支持自定义的平台) {
  editor.set_platform_id(QStringLiteral(" BluePrint "));
  EXPECT_EQ(editor.platform_id(), QStringLiteral("blueprint"));
  BettingScheme s = sample_scheme();
  s.star_level = 5;
  s.amount_mode = QStringLiteral("自定义金额");
  s.custom_amount = Decimal(12);
  load_and_edit(s);
  auto* custom = named<QRadioButton>("自定义金额");
  auto* preset = named<QRadioButton>("预设金额");
  EXPECT_TRUE(custom->isChecked());
  EXPECT_TRUE(custom->toolTip().contains(QStringLiteral("蓝图五星自定义最低可输入 10 元")));

  QSignalSpy toggled(preset, &QRadioButton::toggled);
  editor.set_platform_id(QStringLiteral("ruifeng"));
  EXPECT_TRUE(preset->isChecked());
  EXPECT_EQ(toggled.count(), 0);
  EXPECT_FALSE(custom->isEnabled());
  EXPECT_EQ(custom->toolTip(),
            QStringLiteral("瑞丰、益达、泰达不支持五星自定义金额，请使用预设元角分厘档位。"));
  QSignalSpy saved(&editor, &SchemeEditor::save_requested);
  named<QPushButton>("保存")->click();
  ASSERT_EQ(saved.count(), 1);
  const auto out = saved.at(0).at(0).value<BettingScheme>();
  EXPECT_EQ(out.amount_mode, QStringLiteral("2角"));
  EXPECT_EQ(out.custom_amount, Decimal(12));
}

TEST_F(SchemeEditorTest, 实际返奖) {
  editor.set_platform_id(QStringLiteral("blueprint"));
  BettingScheme s = sample_scheme();
  s.star_level = 5;
  s.bet_count = 4;
  s.amount_mode = QStringLiteral("自定义金额");
  s.custom_amount = Decimal(10);
  s.odds_prize = Decimal(198000);
  editor.load_scheme(s);
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("247500.000 元"));
}

TEST_F(SchemeEditorTest, 平台返奖) {
  EXPECT_FALSE(editor.apply_platform_base_prize(QStringLiteral("1700")));
  BettingScheme s = sample_scheme();
  s.star_level = 3;
  s.odds_prize = Decimal(1980);
  editor.load_scheme(s);
  for (const char* bad : {"0", "-5", "abc", ""}) {
    EXPECT_FALSE(editor.apply_platform_base_prize(QString::fromUtf8(bad))) << bad;
  }
  auto* prize = field<QDoubleSpinBox>("2元一倍返奖");
  QSignalSpy changed(prize, &QDoubleSpinBox::valueChanged);
  EXPECT_TRUE(
      editor.apply_platform_base_prize(QStringLiteral("1700"), QStringLiteral(" 蓝图规则 ")));
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(prize->value(), 1700.0);
  EXPECT_TRUE(prize->toolTip().endsWith(QStringLiteral("\n蓝图规则")));
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("170.000 元"));
  EXPECT_EQ(editor.current_scheme()->odds_prize, Decimal(1980));
  EXPECT_TRUE(editor.apply_platform_base_prize(Decimal(1800)));
  EXPECT_TRUE(prize->toolTip().endsWith(QStringLiteral("当前返奖已按登录平台玩法规则自动校准。")));

  // The user is typing a prize.
  editor.show();
  editor.enter_edit_mode();
  editor.activateWindow();
  prize->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return prize->hasFocus(); }, 5000));
  EXPECT_FALSE(editor.apply_platform_base_prize(QStringLiteral("1500")));
  EXPECT_EQ(prize->value(), 1800.0);
}

// ---- save and cancel ----

TEST_F(SchemeEditorTest, 保存与取消) {
  QSignalSpy saved(&editor, &SchemeEditor::save_requested);
  QSignalSpy cancelled(&editor, &SchemeEditor::cancel_requested);
  editor.enter_edit_mode();
  named<QPushButton>("取消")->click();
  EXPECT_EQ(cancelled.count(), 0);  // nothing loaded
  EXPECT_FALSE(editor.is_editing());

  load_and_edit(sample_scheme());
  field<QLineEdit>("方案名称")->setText(QStringLiteral("  新名字 "));
  named<QPushButton>("保存")->click();
  ASSERT_EQ(saved.count(), 1);
  const auto out = saved.at(0).at(0).value<BettingScheme>();
  EXPECT_EQ(out.scheme_name, QStringLiteral("新名字"));
  EXPECT_EQ(out.status, QStringLiteral("已保存"));
  EXPECT_EQ(out.scheme_id, QStringLiteral("s1"));
  EXPECT_FALSE(editor.is_editing());
  EXPECT_TRUE(warnings.empty());

  editor.enter_edit_mode();
  named<QPushButton>("取消")->click();
  EXPECT_EQ(cancelled.count(), 1);
  EXPECT_FALSE(editor.is_editing());
}

TEST_F(SchemeEditorTest, 固定表方式没有策略时拒绝保存) {
  BettingScheme s = sample_scheme();
  s.star_level = 3;
  s.betting_method = QStringLiteral("普通倍投");
  s.saved_strategy_id = QStringLiteral("gone");
  load_and_edit(s);
  const QString missing = QStringLiteral(
      "请先选择已保存的普通倍投策略；如果还没有保存，请点击「去普通倍投计算器设置」进入倍投计算器生"
      "成"
      "并保存。");
  summary_becomes(QStringLiteral("单倍投入：1.000 元    ") + missing);
  EXPECT_EQ(editor.saved_strategy_combo()->currentText(), QStringLiteral("不引用已保存策略"));
  auto notes = stack()->currentWidget()->findChildren<QLabel*>(QStringLiteral("warningNote"));
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes.first()->text(),
            QStringLiteral("还没有保存的普通倍投策略。请先进入「实用工具 / 倍投计算器 / "
                           "普通倍投」生成并保存，再回到这里选择。"));

  QSignalSpy saved(&editor, &SchemeEditor::save_requested);
  named<QPushButton>("保存")->click();
  EXPECT_EQ(saved.count(), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].title, QStringLiteral("固定策略未选择"));
  EXPECT_EQ(warnings[0].text, missing);
  EXPECT_TRUE(editor.is_editing());
}

// ---- saved strategies ----

class SavedStrategyTest : public SchemeEditorTest {
 protected:
  SavedStrategyTest() {
    betting_strategy_store::BettingStrategyStore store(root);
    store.save_regular_strategy(QStringLiteral("稳健十期"),
                                json::array({1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    json rules = json::array();
    for (int i = 1; i <= 6; ++i) {
      rules.push_back(
          {{"round_no", i}, {"multiplier", i}, {"hit_jump", 1}, {"miss_jump", i % 6 + 1}});
    }
    store.save_advanced_strategy(QStringLiteral("跳转六局"), rules);
    listed = store.list_strategies();
  }

  std::vector<json> listed;
};

TEST_F(SavedStrategyTest, 策略列表文字) {
  std::vector<json> records = listed;
  records.push_back({{"strategy_id", "bare"}, {"strategy_type", "push_static_table"}});
  records.push_back({{"strategy_id", "rows"},
                     {"strategy_name", "推三波"},
                     {"strategy_type", "push_static_table"},
                     {"strategy_type_name", "推波倍投"},
                     {"content",
                      {{"rows", json::array({json{{"wave", 1}}, json{{"wave", 1}},
                                             json{{"wave", 2}}, json::object()})}}}});
  editor.update_saved_strategies(saved_strategy_records(records));
  QStringList texts;
  for (int i = 0; i < editor.saved_strategy_combo()->count(); ++i) {
    texts << editor.saved_strategy_combo()->itemText(i);
  }
  EXPECT_EQ(texts.first(), QStringLiteral("不引用已保存策略"));
  EXPECT_TRUE(texts.contains(QStringLiteral("稳健十期（普通倍投，10期）")));
  EXPECT_TRUE(texts.contains(QStringLiteral("跳转六局（高级倍投，6局）")));
  EXPECT_TRUE(texts.contains(QStringLiteral("未命名策略（倍投策略）")));
  EXPECT_TRUE(texts.contains(QStringLiteral("推三波（推波倍投，4期/3波）")));
}

TEST_F(SavedStrategyTest, 选择策略切换方式并参与预览) {
  BettingScheme s = sample_scheme();
  s.star_level = 3;
  s.betting_method = QStringLiteral("普通倍投");
  load_and_edit(s);
  editor.update_saved_strategies(saved_strategy_records(listed));
  QComboBox* combo = editor.saved_strategy_combo();
  EXPECT_FALSE(combo->isHidden());

  const int advanced = combo->findText(QStringLiteral("跳转六局（高级倍投，6局）"));
  combo->setCurrentIndex(advanced);
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("高级倍投"));
  auto notes = stack()->currentWidget()->findChildren<QLabel*>(QStringLiteral("warningNote"));
  ASSERT_EQ(notes.size(), 1);
  EXPECT_EQ(notes.first()->text(),
            QStringLiteral(
                "当前执行已保存策略「跳转六局」。智能投注只读取这张固定表，金额档位、奖金和风控"
                "仍以当前方案为准。"));
  summary_contains(QStringLiteral("最坏本金占用："));
  const BettingScheme out = editor.collect_scheme();
  EXPECT_EQ(out.betting_method, QStringLiteral("高级倍投"));
  EXPECT_FALSE(out.saved_strategy_id.isEmpty());
  EXPECT_EQ(out.saved_strategy_id, editor.selected_saved_strategy()->strategy_id);
  EXPECT_EQ(out.saved_strategy_version, editor.selected_saved_strategy()->version);

  // A state-driven method drops the choice, and going back does not bring it back.
  editor.method_combo()->setCurrentText(QStringLiteral("中挂倍投"));
  EXPECT_TRUE(combo->isHidden());
  editor.method_combo()->setCurrentText(QStringLiteral("高级倍投"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("不引用已保存策略"));
  notes = stack()->currentWidget()->findChildren<QLabel*>(QStringLiteral("warningNote"));
  EXPECT_TRUE(notes.first()->text().startsWith(QStringLiteral("已读取到 1 个高级倍投策略。")));

  // The regular table of ten doubling multiples: worst path over ten periods.
  combo->setCurrentIndex(combo->findText(QStringLiteral("稳健十期（普通倍投，10期）")));
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("普通倍投"));
  summary_contains(QStringLiteral("最高倍数：512 倍"));
  summary_contains(QStringLiteral("推演：10 期"));

  // A reload keeps the reference by id.
  const BettingScheme regular = editor.collect_scheme();
  editor.load_scheme(regular);
  editor.update_saved_strategies(saved_strategy_records(listed));
  EXPECT_EQ(combo->currentText(), QStringLiteral("稳健十期（普通倍投，10期）"));
}

TEST_F(SavedStrategyTest, 计算器按钮与刷新回调) {
  BettingScheme s = sample_scheme();
  s.betting_method = QStringLiteral("推波倍投");
  editor.load_scheme(s);
  int refreshed = 0;
  editor.set_refresh_strategy_callback([&] {
    ++refreshed;
    editor.update_saved_strategies(saved_strategy_records(listed));
  });
  QSignalSpy open(&editor, &SchemeEditor::open_betting_tool_requested);
  auto* go = named<QPushButton>("去推波倍投计算器设置");
  EXPECT_FALSE(go->isEnabled());
  editor.enter_edit_mode();
  EXPECT_TRUE(go->isEnabled());
  EXPECT_FALSE(named<QPushButton>("去普通倍投计算器设置")->isEnabled());
  go->click();
  ASSERT_EQ(open.count(), 1);
  EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("推波倍投"));
  named<QPushButton>("刷新策略")->click();
  EXPECT_EQ(refreshed, 1);
  EXPECT_EQ(editor.saved_strategy_combo()->count(), 3);
}

// ---- state-driven previews ----

TEST_F(SchemeEditorTest, 中挂倍投预览) {
  BettingScheme s = sample_scheme();
  s.star_level = 3;
  s.odds_prize = Decimal(1980);
  s.bet_count = 1;
  s.betting_method = QStringLiteral("中挂倍投");
  s.betting_params = {{"required_lead_count", 3}};
  load_and_edit(s);
  summary_contains(QStringLiteral("本轮边界：按中挂周期"));
  EXPECT_EQ(panel<QLineEdit>("当前需中")->text(), QStringLiteral("3 次"));
  EXPECT_EQ(panel<QLineEdit>("剩余需中")->text(), QStringLiteral("3 次"));
  named<QCheckBox>("本轮最大期数")->click();
  summary_contains(QStringLiteral("本轮边界"));
  EXPECT_EQ(panel<QLineEdit>("自动口径")->text(), QStringLiteral("30期内已中次数 > 已挂次数"));

  // 自定义盈利 follows the target mode.
  auto* custom = panel<QDoubleSpinBox>("自定义盈利");
  EXPECT_FALSE(custom->isEnabled());
  panel<QComboBox>("收益目标")->setCurrentText(QStringLiteral("自定义收益目标"));
  EXPECT_TRUE(custom->isEnabled());
}

TEST_F(SchemeEditorTest, 其他状态型方式的预览文字) {
  struct Case {
    const char* method;
    const char* params;
    const char* summary_tail;
    const char* progress_caption;  // nullptr: a panel without levels
    const char* progress;
  };
  const Case cases[] = {
      {"目标命中倍投", R"({"target_hits":4})", "目标命中：4 次    无内部固定总期数", nullptr,
       nullptr},
      {"层进倍投", R"({"stage_periods":5})",
       "每组期数：5 期    本轮边界：成功组和收益双达标或触发硬风控", "本组进度", "1 / 5 期"},
      {"层进推波", R"({"wave_periods":2})", "每波期数：2 期    推进：已结算返奖滚入，挂后有限重试",
       "波内进度", "1 / 2 期"},
      {"命中率倍投", R"({"expected_hit_rate":0.5})", "本轮边界：按下方风控条件重算", nullptr,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    BettingScheme s = sample_scheme();
    s.star_level = 3;
    s.odds_prize = Decimal(1980);
    s.betting_method = QString::fromUtf8(c.method);
    s.betting_params = json::parse(c.params);
    editor.load_scheme(s);
    summary_contains(QString::fromUtf8(c.summary_tail));
    EXPECT_TRUE(summary()->text().startsWith(QStringLiteral("单倍投入：1.000 元    下一期投入：")));
    if (c.progress_caption != nullptr) {
      EXPECT_EQ(panel<QLineEdit>("当前层级")->text(), QStringLiteral("1 层"));
      EXPECT_EQ(panel<QLineEdit>(c.progress_caption)->text(), QString::fromUtf8(c.progress));
      EXPECT_TRUE(panel<QLineEdit>("下一期投入")->text().endsWith(QStringLiteral(" 元")));
    }
  }
  EXPECT_EQ(panel<QLineEdit>("目标盈利")->text().endsWith(QStringLiteral(" 元")), true);
  EXPECT_NE(panel<QLineEdit>("下一期倍数")->text(), QString());
}

}  // namespace scheme_editor_test
