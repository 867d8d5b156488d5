// The scheme editor's amounts: the amount modes, platforms and prizes.
#include "界面模块/智能投注/scheme_editor.h"

#include "界面模块/智能投注/scheme_editor_fixture.h"

namespace scheme_editor_test {

// ---- amounts ----

TEST_F(SchemeEditorTest, 金额模式按平台与星级) {
  // The first four fields are loaded into the editor, the next three are what it must show, and
  // the last two are what it must hand back for saving.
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
  // Where custom amounts are allowed, the amount may be raised to a platform minimum: 5 on
  // huizhong becomes 8, while 12 on blueprint stays. Where they are not, or the mode is unknown
  // like 五毛, the tier falls back to 2角 but the custom amount is kept.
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
    // The platform is set before the scheme is loaded, because it decides whether a custom mode
    // survives the load. One editor serves all the rows, so each load must also replace what the
    // row before left behind.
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
    // Exactly one of the two amount inputs is open at a time, following the checked radio button.
    EXPECT_EQ(field<QComboBox>("预设金额")->isEnabled(), !c.custom_shown);
    EXPECT_EQ(field<QDoubleSpinBox>("自定义金额")->text(), QString::fromUtf8(c.field));
    EXPECT_EQ(field<QDoubleSpinBox>("自定义金额")->isEnabled(), c.custom_shown);
    const BettingScheme out = editor.collect_scheme();
    EXPECT_EQ(out.amount_mode, QString::fromUtf8(c.saved_mode));
    // Compared as saved text, so the form counts too: 12 is written as 12.0, although the field
    // shows 12.000.
    EXPECT_EQ(out.to_dict()["custom_amount"], c.saved_custom);
  }
}

TEST_F(SchemeEditorTest, 切换到不支持自定义的平台) {
  // The id is trimmed and lower-cased before it is stored.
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

  // Created after the load, so it counts just the platform switch. That switch moves the choice to
  // the preset button without a toggled signal, so slots connected to it don't run.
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
  // Saving stores the fallback tier, while the typed 12 stays in the scheme beside it.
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
  // The custom amount covers all bets together: 10 over 4 bets is 2.5 each, which is 1.25 times
  // the 2 yuan the prize refers to, and 1.25 * 198000 = 247500.
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("247500.000 元"));
}

TEST_F(SchemeEditorTest, 平台返奖) {
  // Refused while no scheme has been loaded.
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
  // The field takes the platform's prize silently, yet the payout beside it must still be
  // recalculated: 170 is a tenth of 1700, as 2角 is a tenth of 2 yuan.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(prize->value(), 1700.0);
  EXPECT_TRUE(prize->toolTip().endsWith(QStringLiteral("\n蓝图规则")));
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("170.000 元"));
  // The calibration changes the field alone; the loaded scheme keeps its own prize.
  EXPECT_EQ(editor.current_scheme()->odds_prize, Decimal(1980));
  EXPECT_TRUE(editor.apply_platform_base_prize(Decimal(1800)));
  EXPECT_TRUE(prize->toolTip().endsWith(QStringLiteral("当前返奖已按登录平台玩法规则自动校准。")));

  // The user is typing a prize.
  editor.show();
  // The field can take keyboard focus only when it is enabled and in a shown, active window, hence
  // the steps before setFocus. While it has focus a platform prize is refused and 1800 stays.
  editor.enter_edit_mode();
  editor.activateWindow();
  prize->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return prize->hasFocus(); }, 5000));
  EXPECT_FALSE(editor.apply_platform_base_prize(QStringLiteral("1500")));
  EXPECT_EQ(prize->value(), 1800.0);
}

}  // namespace scheme_editor_test
