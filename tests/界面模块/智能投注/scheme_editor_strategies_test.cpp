// The scheme editor's multiple strategies: the saved ones and the previews of
// the state-driven methods.
#include "界面模块/智能投注/scheme_editor.h"

#include "界面模块/智能投注/scheme_editor_fixture.h"

namespace scheme_editor_test {

// ---- saved strategies ----

class SavedStrategyTest : public SchemeEditorTest {
 protected:
  // The records come from list_strategies() after real saves under root, so the tests work on what
  // the store itself writes, ids included. The editor is not given them here; each test hands them
  // over at the point it needs them.
  SavedStrategyTest() {
    betting_strategy_store::BettingStrategyStore store(root);
    // Ten entries, each twice the one before, give the 10期 in the combo's label and the 512 倍 that
    // the preview reports as the highest multiple.
    store.save_regular_strategy(QStringLiteral("稳健十期"),
                                json::array({1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    json rules = json::array();
    for (int i = 1; i <= 6; ++i) {
      // A miss moves on to the next round and wraps at the end: round 5 gives 5 % 6 + 1 = 6, round
      // 6 gives 6 % 6 + 1 = 1. Each jump therefore lands on a round of the table.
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
  // With no name, type name or content, the label falls back to 未命名策略 and 倍投策略 and leaves out the
  // count. The known strategy_type alone does not supply a type name.
  records.push_back({{"strategy_id", "bare"}, {"strategy_type", "push_static_table"}});
  // Periods count rows and waves count distinct wave values. The four rows hold 1, 1, 2 and no
  // wave at all; the repeated 1 counts once and the row without a wave adds one more, hence 4期/3波.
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
  // The combo lists strategies of both types, so picking an advanced one while the method is 普通倍投
  // has to carry the method combo and the shown panel along with it.
  combo->setCurrentIndex(advanced);
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("高级倍投"));
  // The search is limited to the current page, because the pages of other methods can hold labels
  // with the same object name.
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
  // The scheme stores the id together with the version, and both must be those of the record
  // selected now.
  EXPECT_EQ(out.saved_strategy_id, editor.selected_saved_strategy()->strategy_id);
  EXPECT_EQ(out.saved_strategy_version, editor.selected_saved_strategy()->version);

  // A state-driven method drops the choice, and going back does not bring it back.
  editor.method_combo()->setCurrentText(QStringLiteral("中挂倍投"));
  EXPECT_TRUE(combo->isHidden());
  editor.method_combo()->setCurrentText(QStringLiteral("高级倍投"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("不引用已保存策略"));
  notes = stack()->currentWidget()->findChildren<QLabel*>(QStringLiteral("warningNote"));
  // The note counts by method: the store holds two strategies, but just one is an advanced one.
  EXPECT_TRUE(notes.first()->text().startsWith(QStringLiteral("已读取到 1 个高级倍投策略。")));

  // The regular table of ten doubling multiples: worst path over ten periods.
  combo->setCurrentIndex(combo->findText(QStringLiteral("稳健十期（普通倍投，10期）")));
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("普通倍投"));
  summary_contains(QStringLiteral("最高倍数：512 倍"));
  summary_contains(QStringLiteral("推演：10 期"));

  // A reload keeps the reference by id.
  const BettingScheme regular = editor.collect_scheme();
  editor.load_scheme(regular);
  // The records are handed over again after the load, which refills the combo. The selection has
  // to be found anew from the scheme's saved_strategy_id, not from the old row.
  editor.update_saved_strategies(saved_strategy_records(listed));
  EXPECT_EQ(combo->currentText(), QStringLiteral("稳健十期（普通倍投，10期）"));
}

TEST_F(SavedStrategyTest, 计算器按钮与刷新回调) {
  BettingScheme s = sample_scheme();
  // 普通倍投 shown once, so its panel is made and must stay off behind 推波倍投.
  s.betting_method = QStringLiteral("普通倍投");
  editor.load_scheme(s);
  s.betting_method = QStringLiteral("推波倍投");
  editor.load_scheme(s);
  int refreshed = 0;
  // The callback plays the page's part: the editor asks for a refresh and the records come back
  // through update_saved_strategies, inside the button's click.
  editor.set_refresh_strategy_callback([&] {
    ++refreshed;
    editor.update_saved_strategies(saved_strategy_records(listed));
  });
  QSignalSpy open(&editor, &SchemeEditor::open_betting_tool_requested);
  auto* go = named<QPushButton>("去推波倍投计算器设置");
  EXPECT_FALSE(go->isEnabled());
  editor.enter_edit_mode();
  EXPECT_TRUE(go->isEnabled());
  // Edit mode is on by now, so this button stays off because its panel is not the shown one, not
  // because of the mode.
  EXPECT_FALSE(named<QPushButton>("去普通倍投计算器设置")->isEnabled());
  go->click();
  ASSERT_EQ(open.count(), 1);
  EXPECT_EQ(open.at(0).at(0).toString(), QStringLiteral("推波倍投"));
  named<QPushButton>("刷新策略")->click();
  EXPECT_EQ(refreshed, 1);
  // The no-reference entry plus the two stored strategies. Neither belongs to 推波倍投, so the combo
  // is not filtered by the current method.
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
  // No result has been counted yet, so the hits needed now and the hits still to come both equal
  // the required lead of 3.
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
    // The schemes are loaded without entering edit mode, so the previews must be worked out for a
    // read-only editor too.
    editor.load_scheme(s);
    // The tail carries the case's own parameter or boundary text, so matching it first shows that
    // the summary belongs to this scheme. The head checked next has the same wording for all four
    // cases and could not tell them apart.
    summary_contains(QString::fromUtf8(c.summary_tail));
    EXPECT_TRUE(summary()->text().startsWith(QStringLiteral("单倍投入：1.000 元    下一期投入：")));
    if (c.progress_caption != nullptr) {
      EXPECT_EQ(panel<QLineEdit>("当前层级")->text(), QStringLiteral("1 层"));
      // Progress starts at the first period, with the loaded length as the total: stage_periods 5
      // reads 1 / 5 期 and wave_periods 2 reads 1 / 2 期.
      EXPECT_EQ(panel<QLineEdit>(c.progress_caption)->text(), QString::fromUtf8(c.progress));
      EXPECT_TRUE(panel<QLineEdit>("下一期投入")->text().endsWith(QStringLiteral(" 元")));
    }
  }
  // The panel is still that of 命中率倍投, the last case, which has no levels and so skipped the field
  // checks in the loop.
  EXPECT_EQ(panel<QLineEdit>("目标盈利")->text().endsWith(QStringLiteral(" 元")), true);
  EXPECT_NE(panel<QLineEdit>("下一期倍数")->text(), QString());
}

}  // namespace scheme_editor_test
