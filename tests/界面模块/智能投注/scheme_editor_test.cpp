/*
 * Drives a SchemeEditor through its calls and its child widgets, which the fixture's helpers find
 * by caption or text, and compares what it shows, collects and emits. A scheme enters by
 * load_scheme, which fills the fields and picks the method's panel; collect_scheme lays the field
 * values over the loaded scheme, and the save button sends the result out with save_requested.
 * Fields can be changed only between entering and leaving edit mode, and the auto betting lock
 * overrides that mode. The preview follows the fields in both modes. Tables of cases cover
 * parameter reading, where old key names, unknown words and values out of range are brought to one
 * stored form.
 */
#include "界面模块/智能投注/scheme_editor.h"

#include "界面模块/智能投注/scheme_editor_fixture.h"

namespace scheme_editor_test {

// ---- frame and modes ----

TEST_F(SchemeEditorTest, 初始预览按模型默认值) {
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("中挂倍投"));
  EXPECT_EQ(banner()->text(), QStringLiteral("只读预览 — 双击方案或点击编辑按钮进入编辑模式"));
  EXPECT_EQ(field<QLineEdit>("当前命中返奖")->text(), QStringLiteral("198.000 元"));
  // At a multiple of 1 the next stake equals the single stake: 0.200 × 1 = 0.200 元. The panel's
  // fields below must agree with this summary.
  summary_becomes(QStringLiteral(
      "单倍投入：0.200 元    下一期投入：0.200 元    下一期倍数：1 倍    本轮边界：按中挂周期、收益"
      "目标和下方风控条件重算"));
  EXPECT_EQ(panel<QLineEdit>("自动口径")->text(), QStringLiteral("30期内已中次数 > 已挂次数"));
  EXPECT_EQ(panel<QLineEdit>("当前需中")->text(), QStringLiteral("1 次"));
  EXPECT_EQ(panel<QLineEdit>("剩余需中")->text(), QStringLiteral("1 次"));
  EXPECT_EQ(panel<QLineEdit>("下一期倍数")->text(), QStringLiteral("1 倍"));
  EXPECT_EQ(panel<QLineEdit>("下一期投入")->text(), QStringLiteral("0.200 元"));
  // The preview runs on the model's defaults without treating them as a loaded scheme. In this
  // same state 取消 leaves edit mode but emits nothing.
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
  // The lock wins in either order: entering edit mode under it has no effect, and setting it ends
  // an edit in progress. The veil is expected exactly where editing is false.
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
         // Leaving edit mode under the lock must not replace the locked banner with the read-only
         // one.
         e.set_auto_betting_locked(true);
         e.exit_edit_mode();
       },
       false, locked, true},
      {"解锁不进入编辑",
       [](SchemeEditor& e) {
         e.enter_edit_mode();
         e.set_auto_betting_locked(true);
         // Unlocking goes back to the read-only preview. The edit that the lock ended does not
         // resume and has to be entered again.
         e.set_auto_betting_locked(false);
       },
       false, read_only, true},
  };
  for (const Case& c : cases) {
    // Each case gets an editor of its own, so no lock or mode is carried over from the case
    // before.
    SchemeEditor e(nullptr, root);
    e.load_scheme(sample_scheme());
    c.act(e);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.is_editing(), c.editing);
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("modeBanner"))->text(),
              QString::fromUtf8(c.banner));
    // The editor is not shown in this test, so isVisible() would be false for each child.
    // isVisibleTo(&e) asks whether the child would appear if the editor were shown.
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
      // Combos on pages that are not in view are left out, so nothing is claimed about their
      // state. The method combo is checked separately below, whatever its visibility.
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
  // The second size is narrower and taller than the first, so the veil has to follow a change in
  // both directions to still cover the viewport's far edges.
  for (const QSize size : {QSize(900, 760), QSize(560, 900)}) {
    SCOPED_TRACE(size.width());
    editor.resize(size);
    // The round before ended in read-only mode, so edit mode must be entered again to get an
    // undimmed picture at the new size.
    editor.enter_edit_mode();
    // A window system may apply a resize later than the call. Grabbing before the size has arrived
    // would compare points computed for another layout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.size() == size; }));
    const QImage editing = editor.grab().toImage();
    editor.exit_edit_mode();
    const QImage dimmed = editor.grab().toImage();
    // The grabs start at the editor's top left corner, so the viewport's area and the card's point
    // are mapped into the editor's coordinates before pixels are read.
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
      // Blends one colour channel, 55 % content and 45 % background. Content 200 over background
      // 20 gives 110 + 9 = 119. The tolerance of 2 below leaves room for rounding in the painting.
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
  // Edit mode alone is not enough: the risk limit is unticked in the loaded sample, so its value
  // stays disabled until the box is clicked.
  EXPECT_FALSE(value->isEnabled());
  box->click();
  EXPECT_TRUE(value->isEnabled());
  editor.exit_edit_mode();
  EXPECT_FALSE(value->isEnabled());
  // Leaving edit mode disables the value but keeps the tick, so the limit itself is not switched
  // off.
  EXPECT_TRUE(box->isChecked());
}

// ---- load and collect ----

TEST_F(SchemeEditorTest, 基础字段往返) {
  BettingScheme s = sample_scheme();
  // A name of nothing but blanks counts as empty and is collected as 未命名.
  s.scheme_name = QStringLiteral("   ");
  s.bet_count = 8;
  // Differs from bet_count on purpose of the display: the 注数 field must show both numbers, the
  // current 8 and the 12 used for the multiples.
  s.calculation_bet_count = 12;
  s.number_change_rule = QStringLiteral("挂后换号");
  s.number_change_periods = 7;
  // Not one of the combo's choices, so the field shows 多窗均衡 and that is what gets collected.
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
  // Without an N in the rule, plan_period is 1, while number_change_periods keeps the loaded 7.
  // That kept value is what comes back as plan_period when the rule is changed to 连挂N期换号 at the
  // end.
  EXPECT_EQ(out.plan_period, 1);
  EXPECT_EQ(out.analysis_strategy, QStringLiteral("多窗均衡"));
  // The loaded 900 is cut to the field's upper limit of 500, so loading and collecting changes
  // such a scheme even without an edit.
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
  // The scheme held by the editor carries the replacement name as well, not just the collected
  // copy.
  EXPECT_EQ(editor.current_scheme()->scheme_name, QStringLiteral("未命名"));

  // A rule with N shows the period field.
  field<QComboBox>("换号规则")->setCurrentText(QStringLiteral("连挂N期换号"));
  EXPECT_EQ(periods->currentIndex(), 1);
  EXPECT_EQ(editor.collect_scheme().plan_period, 7);
}

TEST_F(SchemeEditorTest, 每种倍投方式的参数往返) {
  // The method and parameters as loaded, then as collected. The two methods differ only for M中N倍投,
  // which is read as 目标命中倍投.
  struct Case {
    const char* method;
    const char* params_in;
    const char* method_out;
    const char* params_out;
  };
  // Several inputs are changed on the way. An unknown miss_action becomes 前进 and miss_steps 0
  // becomes 1; expected_rate 65 becomes 0.65; plan_target_hits, layer_periods and push_periods are
  // read into target_hits, stage_periods and wave_periods; max_stage_count 5000 is cut to 100. A
  // max_retries_per_stage of 0 is a valid value and stays. Empty parameters yield a full set of
  // defaults, with target_profit 0.1 for 层进倍投 but 0.0 for 目标命中倍投.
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
    // The method name is already replaced in the held scheme after the load, before anything is
    // collected.
    EXPECT_EQ(editor.current_scheme()->betting_method, QString::fromUtf8(c.method_out));
    const BettingScheme out = editor.collect_scheme();
    EXPECT_EQ(out.betting_method, QString::fromUtf8(c.method_out));
    // The texts are compared because json equality treats 8 and 8.0 as the same number. Here the
    // amounts must stay decimals and the counts whole numbers.
    EXPECT_EQ(out.betting_params.dump(), json::parse(c.params_out).dump());
    // A page's index in the stack is its method's index in BETTING_METHODS(), so the two orders
    // have to change together.
    EXPECT_EQ(stack()->currentIndex(),
              SchemeEditor::BETTING_METHODS().indexOf(QString::fromUtf8(c.method_out)));
  }
}

// A method chosen in the combo gets a panel that shows, edits, feeds the
// preview and saves what it shows; the saved scheme reads back the same.
TEST_F(SchemeEditorTest, 组合框选定的方式编辑后保存并读回) {
  struct Case {
    const char* method;
    const char* caption;
    double value;
    const char* key;
    double saved;
  };
  // The value is typed as the panel shows it, and saved is what lands in the parameters. They
  // differ for 命中率倍投 alone: 70 in the percent field is stored as 0.7. A new case needs a value
  // other than the one already shown, since a Qt spin box emits no change when it is set to the
  // value it holds.
  const Case cases[] = {
      {"斐波那契倍投", "起始序列位", 5, "start_index", 5},
      {"命中率倍投", "目标命中率", 70, "expected_hit_rate", 0.7},
      {"目标命中倍投", "目标命中", 6, "target_hits", 6},
      {"层进推波", "本层重试", 3, "max_retries_per_stage", 3},
      {"中挂倍投", "要求领先", 4, "required_lead_count", 4},
      {"层进倍投", "每组期数", 5, "stage_periods", 5},
  };
  // Shown for real, because isVisible() below is true only when the editor's window is visible
  // too.
  editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  BettingScheme s = sample_scheme();
  s.betting_method = QStringLiteral("普通倍投");
  load_and_edit(s);
  auto* section = editor.findChild<SchemeMethodSection*>();
  ASSERT_NE(section, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    editor.method_combo()->setCurrentText(QString::fromUtf8(c.method));
    // Whole-number and percent fields share this base class, so one lookup serves all cases. The
    // casts below choose the matching setValue.
    auto* control = panel<QAbstractSpinBox>(c.caption);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->isEnabled());
    // Created after the method was switched, so signals from the switch itself are not counted and
    // the one expected must come from setting the value.
    QSignalSpy previewed(section, &SchemeMethodSection::preview_inputs_changed);
    if (auto* whole = qobject_cast<QSpinBox*>(control)) {
      whole->setValue(static_cast<int>(c.value));
    } else {
      qobject_cast<QDoubleSpinBox*>(control)->setValue(c.value);
    }
    EXPECT_GE(previewed.count(), 1);
    const BettingScheme saved = editor.collect_scheme();
    EXPECT_EQ(saved.betting_method, QString::fromUtf8(c.method));
    EXPECT_DOUBLE_EQ(saved.betting_params.at(c.key).get<double>(), c.saved);

    // A second editor has no widgets left from the edit, so equal parameters can come only from
    // what was saved.
    SchemeEditor reread(nullptr, root);
    reread.load_scheme(saved);
    EXPECT_EQ(reread.collect_scheme().betting_params.dump(), saved.betting_params.dump());
  }
}

TEST_F(SchemeEditorTest, 命中率读取与空参数) {
  struct Case {
    const char* params;
    const char* shown;
  };
  // Values up to the fraction form and the percent form meet in one display: 0.65 and 65 both read
  // 65.00 %. 0.005 would be 0.50 % and is raised to 1.00 %. A hit_rate_threshold of 0 is taken
  // ahead of expected_rate 80 and leads to the default 50.00 %, not to 80.00 %.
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
  // The combo has no entry for 固定金额, so it keeps the text of the scheme loaded before. The note is
  // what tells the user that a method has still to be chosen.
  editor.load_scheme(s);
  EXPECT_EQ(editor.method_combo()->currentText(), QStringLiteral("层进倍投"));
  auto notes = editor.findChildren<QLabel*>(QStringLiteral("warningNote"));
  // Panels made earlier may have notes of their own, so it is enough that one label in the editor
  // carries this text.
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](QLabel* l) {
    return l->text() == QStringLiteral("当前方式：请选择清晰可执行的倍投方式。");
  }));
}

// ---- save and cancel ----

// The status field shows the stored word, a word of another version as it
// is; a save makes the scheme "已保存" whatever it was.
TEST_F(SchemeEditorTest, 状态栏显示存储的状态字且保存为已保存) {
  QSignalSpy saved(&editor, &SchemeEditor::save_requested);
  // The last word starts with a blank, which must show untrimmed. It is therefore not taken for
  // the known word 已启用.
  for (const char* word : {"已暂停", "已归档", " 已启用"}) {
    BettingScheme scheme = sample_scheme();
    scheme.set_status_from_word(QString::fromUtf8(word));
    load_and_edit(scheme);
    EXPECT_EQ(field<QLineEdit>("当前状态")->text(), QString::fromUtf8(word));
    named<QPushButton>("保存")->click();
    ASSERT_FALSE(saved.isEmpty()) << word;
    // Taking the signal out empties the spy, so the assertion above sees just the save of the
    // current round.
    const auto out = saved.takeLast().at(0).value<BettingScheme>();
    EXPECT_EQ(out.status, betting_scheme::SchemeStatus::Saved) << word;
    EXPECT_EQ(out.status_word(), QStringLiteral("已保存")) << word;
  }
}

TEST_F(SchemeEditorTest, 保存与取消) {
  QSignalSpy saved(&editor, &SchemeEditor::save_requested);
  QSignalSpy cancelled(&editor, &SchemeEditor::cancel_requested);
  // Edit mode can be entered with no scheme loaded. 取消 then still ends it, but there is no scheme
  // whose edit could be reported as cancelled.
  editor.enter_edit_mode();
  named<QPushButton>("取消")->click();
  EXPECT_EQ(cancelled.count(), 0);  // nothing loaded
  EXPECT_FALSE(editor.is_editing());

  load_and_edit(sample_scheme());
  field<QLineEdit>("方案名称")->setText(QStringLiteral("  新名字 "));
  named<QPushButton>("保存")->click();
  ASSERT_EQ(saved.count(), 1);
  const auto out = saved.at(0).at(0).value<BettingScheme>();
  // Blanks at both ends of the name are trimmed on saving, while the id stays the loaded one.
  EXPECT_EQ(out.scheme_name, QStringLiteral("新名字"));
  EXPECT_EQ(out.status, betting_scheme::SchemeStatus::Saved);
  EXPECT_EQ(out.scheme_id, QStringLiteral("s1"));
  EXPECT_FALSE(editor.is_editing());
  EXPECT_TRUE(warnings.empty());

  // A successful save has ended edit mode, so it is entered again. This time a scheme is loaded
  // and 取消 emits its signal.
  editor.enter_edit_mode();
  named<QPushButton>("取消")->click();
  EXPECT_EQ(cancelled.count(), 1);
  EXPECT_FALSE(editor.is_editing());
}

TEST_F(SchemeEditorTest, 固定表方式没有策略时拒绝保存) {
  BettingScheme s = sample_scheme();
  s.star_level = 3;
  s.betting_method = QStringLiteral("普通倍投");
  // No strategy records are handed to the editor, so this id matches nothing and the combo falls
  // back to the no-reference entry.
  s.saved_strategy_id = QStringLiteral("gone");
  load_and_edit(s);
  // One text serves two places: it ends the summary line and is the body of the warning shown when
  // saving is refused. The adjacent literals join into a single string without line breaks.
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
  // A refused save keeps edit mode on, so the user can choose a strategy without losing the other
  // changes.
  EXPECT_TRUE(editor.is_editing());
}

}  // namespace scheme_editor_test
