/*
 * Takes an automatic betting run from the switch click to its stop, keeping button, phase and page
 * mode in step. A start passes through start, start_with, continue_start and launch, with
 * callbacks from the thread pool, the engine's thread or the real-order confirmation in between.
 * m_generation ties those callbacks to their attempt: a new start, a refusal or a stop raises it,
 * and a callback holding an older number does nothing. m_phase goes from 空闲 through 启动中 to 运行中 and
 * back. A simulated run can also end itself, clear the ledger and start again through
 * clear_and_restart and on_engine_stopped.
 */
#include "界面模块/智能投注/智能投注运行控制.h"

#include "common/后台任务.h"
#include "common/金额文本.h"
#include "数据模块/betting_platforms/platform_catalog.h"
#include "数据模块/betting_strategy_dispatcher.h"
#include "日志模块/日志工具.h"
#include "界面模块/智能投注/智能投注回头设置.h"
#include "界面模块/智能投注/智能投注帮助文本.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注真实就绪.h"
#include "界面模块/智能投注/智能投注自动投注面板.h"
#include "界面模块/智能投注/智能投注记录表.h"
#include "界面模块/智能投注/智能投注运行指标.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>

namespace 智能投注运行控制_文件 {

日志器 运行日志() { return 获取日志器("智能投注"); }

// Carries the result of the engine-thread pre-check back to the page in one value. An empty
// problems list means the start may go on; first_amount is used for the preview text and decides
// nothing.
struct PreCheck {
  QStringList problems;
  Decimal first_amount;
};

// Names a scheme in the messages shown to the user: the trimmed name, else the trimmed id, else a
// fixed text, so that a message never has an empty pair of quotes.
QString scheme_label(const betting_scheme::BettingScheme& scheme) {
  if (!scheme.scheme_name.trimmed().isEmpty()) return scheme.scheme_name.trimmed();
  if (!scheme.scheme_id.trimmed().isEmpty()) return scheme.scheme_id.trimmed();
  return QStringLiteral("未命名方案");
}

}  // namespace 智能投注运行控制_文件

SmartBettingRunControl::SmartBettingRunControl(SmartBettingPageContext& page,
                                               SmartBettingAutoBettingPanel& panel,
                                               SmartBettingReturnSettings& returns,
                                               SmartBettingRuntimeMetrics& metrics,
                                               SmartBettingRecordTable& records, Sources sources)
    : m_page(page),
      m_panel(panel),
      m_returns(returns),
      m_metrics(metrics),
      m_records(records),
      m_sources(std::move(sources)) {
  QPushButton* button = m_panel.auto_bet_button();
  // The button is the context object, so the connection ends with it. The lambda captures this, so
  // the run control has to live as long as the button can be clicked.
  QObject::connect(button, &QPushButton::clicked, button,
                   [this](bool enabled) { guarded([&] { on_switch_clicked(enabled); }); });
  QCheckBox* box = m_panel.simulate_box();
  // Not wrapped in guarded, whose failure path stops the engine. A failed check of the real mode
  // is caught inside on_mode_clicked and leaves the engine alone.
  QObject::connect(box, &QCheckBox::clicked, box,
                   [this](bool checked) { on_mode_clicked(checked); });
  SmartBettingEngineHost* host = &m_page.引擎();
  // After the page's own handler: the engine reported its stop.
  QObject::connect(host, &SmartBettingEngineHost::engine_stopped, button,
                   [this] { on_engine_stopped(); });
  QObject::connect(host, &SmartBettingEngineHost::draw_judged, button,
                   [this](const betting_engine_records::BetRecord& r) { on_judged(r); });
}

// Runs a start step and turns an exception into a full stop. The callback of start needs its own
// guarded call, because it runs after the one around the click has already returned. Raising
// m_generation here also drops whatever the failed attempt still has under way.
void SmartBettingRunControl::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    智能投注运行控制_文件::运行日志()->error("自动投注开关处理异常：{}", error.what());
    // Read before 回到模拟模式 puts the page back to simulation, since the message below depends on the
    // mode the user had asked for.
    const bool real = !m_panel.simulate_box()->isChecked();
    m_page.引擎().停止(QStringLiteral("启动检查异常，系统已安全停止"));
    m_phase = Phase::空闲;
    ++m_generation;
    m_page.回到模拟模式();
    m_page.真实执行().重置真实投注确认();
    m_page.显示自动投注已关闭();
    if (real) {
      m_page.写状态(
          QStringLiteral("真实投注启动检查异常，真实投注未启动；当前只可以进行模拟投注。"));
    } else {
      m_page.写状态(QStringLiteral("模拟投注启动检查异常，自动投注已安全停止；请先核对投注记录。"));
      m_page.对话框().警告(
          m_page.页面(), QStringLiteral("自动投注已安全停止"),
          QStringLiteral("模拟投注启动检查出现异常，本轮自动投注已关闭。\n\n请刷新页面后重试。"));
    }
  }
}

void SmartBettingRunControl::on_mode_clicked(bool checked) {
  if (checked) {
    // A confirmation given for real betting must not outlast the switch to simulation; a later
    // real start has to ask for it again.
    m_page.真实执行().重置真实投注确认();
    m_page.写状态(QStringLiteral("已选择模拟投注。"));
    return;
  }
  // Real betting unavailable: the check said why, and the box stays as the
  // user left it; the next start is refused.
  try {
    // The check has already told the user the reason, so returning here keeps the status line
    // below from overwriting it with "已选择真实投注。".
    if (m_page.真实执行().不可用时保持模拟(true)) return;
  } catch (const std::exception& error) {
    智能投注运行控制_文件::运行日志()->error("真实投注模式切换异常：{}", error.what());
    m_page.真实执行().重置真实投注确认();
    m_page.写状态(QStringLiteral("真实投注模式切换失败，真实投注未启动；当前只可以进行模拟投注。"));
    const auto prompt = SmartBettingRealReadiness::不可用提示(
        QStringLiteral("系统在检查真实投注条件时遇到异常，不会因此提交真实平台订单。请刷新平台账号"
                       "和玩法规则后再试。"));
    m_page.对话框().警告(m_page.页面(), prompt.title, prompt.text);
    return;
  }
  m_page.写状态(QStringLiteral("已选择真实投注。"));
}

void SmartBettingRunControl::on_switch_clicked(bool enabled) {
  if (m_phase == Phase::启动中) {
    // The start under way answers first.
    show_running(true);
    return;
  }
  if (enabled) {
    start(m_panel.simulate_box() == nullptr || m_panel.simulate_box()->isChecked());
  } else {
    stop(QStringLiteral("用户手动停止"), true);
  }
}

// Shows the on or off state without acting on it. The text for the on state comes from
// m_simulate_run, so callers set that field first; otherwise the button would name the wrong kind
// of run.
void SmartBettingRunControl::show_running(bool running) {
  QPushButton* button = m_panel.auto_bet_button();
  if (button == nullptr) return;
  // setChecked emits toggled when the state changes; the blocker keeps this repaint from looking
  // like a user action to whoever listens to the button.
  const QSignalBlocker blocker(button);
  button->setChecked(running);
  if (running) {
    button->setText(m_simulate_run ? QStringLiteral("关闭模拟投注")
                                   : QStringLiteral("关闭真实投注"));
    button->setToolTip(QStringLiteral("点击关闭当前自动投注运行状态"));
  } else {
    button->setText(QStringLiteral("开启自动投注"));
    button->setToolTip(smart_betting_help(QStringLiteral("开启自动投注")));
  }
}

// The common way out of a start that cannot go on: pending callbacks are made stale, the phase and
// mode go back to idle simulation, and the real confirmation is dropped. It does not stop the
// engine. With an empty status the status line keeps the text already there.
void SmartBettingRunControl::refuse(const QString& status) {
  ++m_generation;
  m_phase = Phase::空闲;
  m_simulate_run = true;
  m_page.回到模拟模式();
  m_page.真实执行().重置真实投注确认();
  show_running(false);
  if (!status.isEmpty()) m_page.写状态(status);
}

// Makes the run's copies of the schemes for one lottery, or returns an error text. The first
// scheme that does not fit ends the work and copies stays empty, so a run never starts with part
// of the enabled schemes. The caller's schemes are not changed, and rebound counts the schemes
// that came from another lottery.
SmartBettingRunControl::Binding SmartBettingRunControl::bind_schemes(
    const std::vector<betting_scheme::BettingScheme>& schemes, const QString& lottery_code) {
  using namespace 智能投注运行控制_文件;
  const QString action = QStringLiteral("开启自动投注");
  Binding binding;
  const QString code = lottery_code.trimmed();
  const QString incomplete =
      QStringLiteral("当前彩种资料不完整，请重新选择彩种后再%1。").arg(action);
  if (code.isEmpty()) {
    binding.error = incomplete;
    return binding;
  }
  const auto target = get_standard_lottery(code);
  if (!target) {
    // Without catalogue data there is no digit count or play family to check against, so schemes
    // pass unchanged if each already carries this code. The empty list is tested separately
    // because all_of is true for it.
    const bool all_same =
        !schemes.empty() && std::all_of(schemes.begin(), schemes.end(), [&](const auto& s) {
          return s.lottery_code.trimmed() == code;
        });
    if (!all_same) {
      binding.error = incomplete;
      return binding;
    }
    binding.copies = schemes;
    return binding;
  }
  std::vector<betting_scheme::BettingScheme> copies;
  for (const auto& scheme : schemes) {
    const QString name = scheme_label(scheme);
    const QString own = scheme.lottery_code.trimmed();
    // A scheme without a lottery code of its own is taken as fitting and is not counted as
    // rebound. One from another lottery must belong to the same play family, and two Unknown
    // families do not count as a match.
    if (!own.isEmpty() && own != code) {
      const auto source = get_standard_lottery(own);
      if (!source) {
        binding.error =
            QStringLiteral("方案“%1”的来源彩种资料已失效，无法确认是否能用于%2；请重新生成该方案。")
                .arg(name, target->display_name);
        return binding;
      }
      if (source->play_family == PlayFamily::Unknown ||
          source->play_family != target->play_family) {
        binding.error =
            QStringLiteral("方案“%1”来源于%2，其号码结构与当前%3不兼容；请为当前彩种重新生成方案。")
                .arg(name, source->display_name, target->display_name);
        return binding;
      }
      ++binding.rebound;
    }
    // With a digit_count of 5, star levels 1 to 5 pass, while 0 and 6 are refused. Positions are
    // counted from zero, so the loop below accepts 0 to 4 and refuses 5.
    if (scheme.star_level <= 0 || scheme.star_level > target->digit_count) {
      binding.error = QStringLiteral("方案“%1”需要 %2 位号码，但当前%3只有 %4 位，不能安全套用。")
                          .arg(name)
                          .arg(std::max(0, scheme.star_level))
                          .arg(target->display_name)
                          .arg(target->digit_count);
      return binding;
    }
    for (int position : scheme.position_index_list) {
      if (position < 0 || position >= target->digit_count) {
        binding.error = QStringLiteral("方案“%1”包含超出%2号码位数的位置，请重新选择位置后再%3。")
                            .arg(name, target->display_name, action);
        return binding;
      }
    }
    betting_scheme::BettingScheme copy = scheme;
    copy.lottery_code = code;
    // The draw interval has to follow the target lottery together with the code, since the scheme
    // may have been saved for one with another rhythm. A negative value becomes 0.
    copy.draw_frequency_seconds = std::max(0, target->frequency_seconds);
    copies.push_back(std::move(copy));
  }
  if (binding.rebound > 0) {
    运行日志()->info("已将 {} 个通用策略套用到 {}", binding.rebound, code.toStdString());
  }
  binding.copies = std::move(copies);
  return binding;
}

// Begins a start and returns before it is decided; the outcome arrives through callbacks. The
// phase, the mode and the new generation are set before the read is handed over, so its callback
// and further clicks already find the attempt registered.
void SmartBettingRunControl::start(bool simulate) {
  using namespace 智能投注运行控制_文件;
  if (m_page.引擎().运行中()) {
    // The previous run's stop is still on its way.
    show_running(true);
    return;
  }
  // 1. The global correction and the return strategies first.
  m_returns.apply_multiplier_to_engine();
  m_returns.apply_returns_to_engine();
  // 2. The enabled schemes, read on the pool; the switch shows the start meanwhile.
  m_phase = Phase::启动中;
  m_simulate_run = simulate;
  show_running(true);
  const quint64 generation = ++m_generation;
  QPointer<QWidget> page(m_page.页面());
  // enabled_schemes() is called here, on the calling thread, and yields the reader; just that
  // reader runs on the pool. The QPointer turns null when the page is destroyed, which the
  // callbacks test before they touch this.
  后台任务::运行(
      m_page.页面(), [read = m_sources.enabled_schemes()](const 取消令牌&) { return read(); },
      [this, page, generation,
       simulate](const std::vector<betting_scheme::BettingScheme>& enabled) {
        if (page != nullptr && generation == m_generation)
          guarded([&] { start_with(simulate, enabled); });
      },
      [this, page, generation](std::exception_ptr error) {
        if (page == nullptr || generation != m_generation) return;
        refuse(QStringLiteral("自动投注未开启：读取方案失败：") +
               后台任务::失败文本(error, QStringLiteral("未知错误")));
      });
}

void SmartBettingRunControl::start_with(bool simulate,
                                        const std::vector<betting_scheme::BettingScheme>& enabled) {
  using namespace 智能投注运行控制_文件;
  if (enabled.empty()) {
    m_page.对话框().警告(
        m_page.页面(), QStringLiteral("没有可投注的方案"),
        QStringLiteral("当前没有已启用的投注方案。\n\n请先在「方案设定」页面创建并启"
                       "用方案，然后再开启自动投注。"));
    refuse();
    return;
  }
  // 3. The run's lottery.
  QString target = m_sources.lottery_code().trimmed();
  // Without a lottery chosen on the page, the first enabled scheme decides. If its code is blank
  // too, bind_schemes reports the incomplete lottery data.
  if (target.isEmpty()) target = enabled.front().lottery_code.trimmed();
  // 4. Copies bound to it; the saved schemes stay as they are.
  Binding binding = bind_schemes(enabled, target);
  if (!binding.error.isEmpty()) {
    if (simulate) {
      m_page.对话框().警告(m_page.页面(), QStringLiteral("方案与当前彩种不兼容"), binding.error);
    } else {
      m_page.对话框().警告(m_page.页面(), QStringLiteral("真实投注暂不可用"), binding.error);
    }
    refuse(QStringLiteral("自动投注未开启：") + binding.error);
    return;
  }
  // 5. A real request on a page where real betting is unavailable: the check
  // has written the status and shown the prompt.
  if (!simulate && m_page.真实执行().不可用时保持模拟(true)) {
    refuse();
    return;
  }
  // 7. The engine's pre-check and the first issue's estimate, on its thread.
  const quint64 generation = ++m_generation;
  // Shared ownership, because the engine's thread reads the copies after this function has
  // returned and the callback needs them once more.
  auto copies = std::make_shared<std::vector<betting_scheme::BettingScheme>>(binding.copies);
  QPointer<QWidget> page(m_page.页面());
  const int rebound = binding.rebound;
  m_page.引擎().读取<PreCheck>(
      m_page.页面(),
      [copies](BettingEngine& engine) {
        PreCheck check;
        check.problems = engine.validate_schemes_for_start(*copies);
        for (const auto& scheme : *copies) {
          try {
            const auto first = engine.preview_first_multiple(scheme);
            // A scheme adds its base cost times its first multiplier, counted as at least 1: a
            // cost of 2 with multiplier 3 adds 6, and with multiplier 0 it adds 2.
            check.first_amount +=
                betting_strategy_dispatcher::BettingStrategyDispatcher::_get_base_cost(scheme) *
                Decimal(std::max<std::int64_t>(1, first.executed_multiplier));
          } catch (const std::exception&) {
            // Left out of the estimate.
          }
        }
        return check;
      },
      [this, page, generation, simulate, copies, target, rebound](PreCheck check) {
        if (page == nullptr || generation != m_generation) return;
        continue_start(simulate, *copies, target, rebound, check.problems, check.first_amount);
      });
}

// Judges the pre-check, shows the preview, then either launches the simulation at once or waits
// for the real side to confirm. It takes the schemes already bound to the target lottery and does
// not bind them again.
void SmartBettingRunControl::continue_start(
    bool simulate, const std::vector<betting_scheme::BettingScheme>& copies, const QString& target,
    int rebound, const QStringList& problems, const Decimal& first_amount) {
  if (!problems.isEmpty()) {
    QStringList lines{QStringLiteral("智能投注启动前发现以下问题，请先在「方案设定」里修正："),
                      QString()};
    // At most eight problems are listed to keep the dialog readable. Ten problems give eight
    // bullets and a line saying 2 more are not shown; exactly eight give no such line.
    for (int i = 0; i < problems.size() && i < 8; ++i) lines << QStringLiteral("• ") + problems[i];
    if (problems.size() > 8) {
      lines << QStringLiteral("• 还有 %1 个问题未显示").arg(problems.size() - 8);
    }
    m_page.对话框().警告(m_page.页面(), QStringLiteral("方案预审未通过"),
                         lines.join(QLatin1Char('\n')));
    refuse();
    return;
  }
  // 8. The start preview.
  QString preview = QStringLiteral("已启用方案 %1 个，下一期预计投注 %2 %3。")
                        .arg(copies.size())
                        .arg(金额文本(first_amount), QStringLiteral("元"));
  if (rebound > 0) {
    // lottery_name may be unset, and the lottery code then stands in for the name.
    const QString name = m_sources.lottery_name ? m_sources.lottery_name() : target;
    preview +=
        QStringLiteral(" 已将 %1 个通用策略套用到%2，原方案保持不变。").arg(rebound).arg(name);
  }
  m_page.写状态(QStringLiteral("启动预审通过：") + preview);
  if (simulate) {
    // 10. No real confirmation survives into a simulation.
    m_page.真实执行().重置真实投注确认();
    launch(true, copies, target, preview);
    return;
  }
  // 9. The real side checks and confirms the start.
  QStringList ids;
  for (const auto& scheme : copies) {
    if (!scheme.scheme_id.trimmed().isEmpty()) ids << scheme.scheme_id.trimmed();
  }
  const quint64 generation = m_generation;
  QPointer<QWidget> page(m_page.页面());
  // The answer may come much later, so the lambda holds its own copies of the schemes and texts.
  // If the attempt was ended or replaced meanwhile, a late yes is ignored and launches nothing.
  m_page.真实执行().请求真实启动(ids, [this, page, generation, copies, target, preview](bool ok) {
    if (page == nullptr || generation != m_generation) return;
    if (!ok) {
      refuse();
      return;
    }
    // The engine sizes real bets on the login's live prize, never the saved one.
    std::vector<betting_scheme::BettingScheme> live = copies;
    // The confirmed prize is looked up by the trimmed scheme id and written into the live copies,
    // which leaves the saved schemes untouched.
    for (auto& scheme : live) {
      if (const auto prize = m_page.真实执行().确认的实时奖金(scheme.scheme_id.trimmed()))
        scheme.odds_prize = *prize;
    }
    launch(false, live, target, preview);
  });
}

// Prepares the run, hands it to the engine's thread and settles the page once the engine has
// answered. The phase stays 启动中 until that answer, so clicks on the switch are held off during
// this time as well.
void SmartBettingRunControl::launch(bool simulate,
                                    const std::vector<betting_scheme::BettingScheme>& copies,
                                    const QString& target, const QString& preview) {
  // 12. The run's state before the engine starts: its first bets come while it starts.
  m_simulate_run = simulate;
  m_metrics.开始新运行();
  // 13. The draws.
  const auto reader = m_sources.draw_reader ? m_sources.draw_reader() : nullptr;
  // Checked before the engine is touched, so a missing draw source ends the start with nothing to
  // undo in the engine.
  if (!reader) {
    m_page.对话框().警告(
        m_page.页面(), QStringLiteral("开奖数据不可用"),
        QStringLiteral(
            "当前无法连接本地开奖记录，自动投注无法运行。\n\n可能原因：\n• 当前工作页没有"
            "拿到数据管理器\n• 本地开奖记录服务尚未启动完成\n• 当前彩种没有同步到开奖记录\n"
            "\n请先切换一次当前彩种，或等待顶部开奖数据同步完成后再试。"));
    refuse();
    return;
  }
  if (!simulate) {
    SmartBettingOrderSettlement* settlement = &m_page.订单结算();
    // The settlement is attached on the engine's own thread, and before the start is requested,
    // because the first real bets can be placed during the start itself. A simulated run skips
    // this.
    m_page.引擎().在引擎线程执行(
        [settlement](BettingEngine& engine) { settlement->配置引擎(engine); });
  }
  std::vector<BettingEngine::SchemePtr> schemes;
  for (const auto& scheme : copies)
    schemes.push_back(std::make_shared<betting_scheme::BettingScheme>(scheme));
  const BettingEngine::DrawProvider provider = [reader](const QString& code, int limit) {
    const 开奖数据行列表 rows = reader(code, limit);
    // A null result from the reader becomes an empty set of rows, so the engine never dereferences
    // a missing pointer.
    return rows ? *rows : BettingEngine::DrawRows{};
  };
  const quint64 generation = m_generation;
  QPointer<QWidget> page(m_page.页面());
  // 14. The engine starts on its thread.
  m_page.引擎().启动(
      m_page.页面(),
      [schemes, target, simulate, provider](BettingEngine& engine) {
        return engine.start(schemes, target, simulate, provider, 0);
      },
      [this, page, generation, simulate, preview](bool started) {
        if (page == nullptr || generation != m_generation) return;
        if (!started) {
          m_page.对话框().警告(m_page.页面(), QStringLiteral("启动失败"),
                               QStringLiteral("投注引擎启动失败，请检查方案配置是否正确。"));
          refuse();
          return;
        }
        // 15. Stopped already while placing its first bets.
        if (!m_page.引擎().运行中()) {
          m_phase = Phase::空闲;
          m_page.设置方案配置锁定(false);
          m_records.同步清空按钮();
          show_running(false);
          return;
        }
        // 16. Running.
        m_phase = Phase::运行中;
        // Locked for the length of the run; stop and the early-end branch above release the lock.
        m_page.设置方案配置锁定(true);
        m_records.同步清空按钮();
        show_running(true);
        if (!simulate) m_page.订单结算().运行状态变化(true);
        m_metrics.refresh_status();
        m_page.写状态(
            QStringLiteral("%1已开启，各方案在上期结算后独立推进倍投；%2")
                .arg(simulate ? QStringLiteral("模拟投注") : QStringLiteral("真实投注"), preview));
      });
}

// Ends a run or an attempt at once on the page, without waiting for the engine to report. The
// phase is 空闲 afterwards, so the later on_engine_stopped finds the run closed and just refreshes
// the display. A caller passing user as false has its own status text left in place.
void SmartBettingRunControl::stop(const QString& reason, bool user) {
  ++m_generation;
  m_page.引擎().停止(reason);
  m_phase = Phase::空闲;
  m_simulate_run = true;
  m_page.回到模拟模式();
  m_page.真实执行().重置真实投注确认();
  m_page.设置方案配置锁定(false);
  m_records.同步清空按钮();
  show_running(false);
  if (user) m_page.写状态(QStringLiteral("自动投注已关闭。"));
}

// Handles the engine's report that it has stopped, whoever asked for it. During 启动中 the phase and
// the button are left alone, because the start callback in launch decides what that attempt
// becomes.
void SmartBettingRunControl::on_engine_stopped() {
  if (m_phase == Phase::运行中) {
    m_phase = Phase::空闲;
    m_simulate_run = true;
  }
  m_records.同步清空按钮();
  if (m_phase == Phase::空闲) show_running(false);
  m_metrics.refresh_status();
  if (!m_restart_pending) return;
  // Cleared before the new start, so that the next stop is an ordinary one and does not restart
  // again.
  m_restart_pending = false;
  // Cleared and started again, as "清空重开" promises: a fresh ledger, the
  // schemes back at their first round.
  m_records.重建({});
  // Handed to the engine before start is called, so the new run begins on cleared records instead
  // of carrying the old profit over, which could reach the limit again at once.
  m_page.引擎().在引擎线程执行([](BettingEngine& engine) { engine.clear_records(true); });
  m_page.写状态(m_restart_reason + QStringLiteral("已清空投注记录并重新开启模拟投注。"));
  start(true);
}

// Asks for the stop and leaves the rest to on_engine_stopped, since start turns back while the
// engine runs. The flag and the reason are set before the stop, so they are ready however soon the
// report comes. A second trigger in the meantime changes nothing.
void SmartBettingRunControl::clear_and_restart(const QString& reason) {
  if (m_restart_pending) return;
  m_restart_pending = true;
  m_restart_reason = reason;
  ++m_generation;
  m_page.引擎().停止(reason);
}

// Restarts a simulated run when its profit or loss reaches a limit; a real run is never cleared
// this way. A limit of 0 is off. With a profit limit of 100 and a loss limit of 50, a result of
// 100 or −50 restarts, while 99 or −49 does not.
void SmartBettingRunControl::on_metrics(const betting_engine_records::EngineMetrics& metrics) {
  const auto& clear = m_returns.clear_restart();
  if (m_phase != Phase::运行中 || !m_simulate_run || !clear.enabled || m_restart_pending) return;
  const Decimal profit = metrics.simulate_profit;
  if (clear.profit > Decimal(0) && profit >= clear.profit) {
    clear_and_restart(QStringLiteral("清空重开：本地模拟盈亏 %1 元，已达到盈利 %2 元；")
                          .arg(金额文本(profit), 金额文本(clear.profit)));
  } else if (clear.loss > Decimal(0) && profit <= -clear.loss) {
    clear_and_restart(QStringLiteral("清空重开：本地模拟盈亏 %1 元，已达到亏损 %2 元；")
                          .arg(金额文本(profit), 金额文本(clear.loss)));
  }
}

// Restarts a simulated run when a chase has used up its rounds without a hit. The record shows
// just the miss, so the scheme's state is then read from the engine. For a three-round chase, a
// miss that leaves current_round at 2 goes on, and one that brings it back to 1 restarts.
void SmartBettingRunControl::on_judged(const betting_engine_records::BetRecord& record) {
  const auto& clear = m_returns.clear_restart();
  if (m_phase != Phase::运行中 || !m_simulate_run || !clear.burst_enabled || m_restart_pending)
    return;
  if (record.draw_status != betting_engine_records::DrawStatus::挂) return;
  // A miss after which the chase is back at its first round: it ran out. A
  // one-issue chase runs out at its first miss, so the round it was placed in
  // says nothing; the engine's state after the judging does.
  const QString scheme_id = record.scheme_id;
  const QString name = record.scheme_name;
  const quint64 generation = m_generation;
  QPointer<QWidget> page(m_page.页面());
  m_page.引擎().读取<bool>(
      m_page.页面(),
      [scheme_id](BettingEngine& engine) {
        const auto* state = engine.get_scheme_state(scheme_id);
        // A scheme the engine has no state for counts as not run out, so it causes no restart.
        return state != nullptr && state->current_round <= 1;
      },
      [this, page, generation, name](bool burst) {
        // When two schemes run out in the same draw, the first answer raises m_generation and the
        // second is dropped, which gives one restart with one reason.
        if (page == nullptr || !burst || generation != m_generation) return;
        clear_and_restart(QStringLiteral("爆底清空重开：方案「%1」本轮追完仍未命中；").arg(name));
      });
}
