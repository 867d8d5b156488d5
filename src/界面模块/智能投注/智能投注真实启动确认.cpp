/*
 * Builds the confirmation form for a real run and works out a loss ceiling to offer.
 * run_ceiling_prefill derives a figure from the stops of the run or its schemes, and the dialog
 * lifts its suggestion to the first issue's estimate and to the minimum before filling the field.
 * While the user types, entered_ceiling decides whether the confirm button is enabled; 确认 parses
 * the text again, stores the result and accepts, so a cancelled dialog holds no ceiling.
 */
#include "界面模块/智能投注/智能投注真实启动确认.h"

#include "common/金额文本.h"
#include "数据模块/betting_platforms/execution_gates.h"
#include "数据模块/betting_scheme.h"
#include "界面模块/主题配置.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace 智能投注真实启动确认_文件 {

QString 样式() {
  return QStringLiteral(
             "QDialog { background: %1; }"
             "QLabel { color: %2; font-size: 13px; }"
             "QLabel#realStartWarning { color: %3; font-weight: bold; }"
             "QLabel#realStartError { color: %3; }"
             "QLineEdit { background: %4; color: %2; font-size: 14px; border: 1px solid %5;"
             " border-radius: 4px; padding: 4px 8px; }"
             "QPushButton { min-width: 90px; font-size: 13px; padding: 6px 14px; border-radius: "
             "4px; }"
             "QPushButton#primaryButton { font-weight: bold; background: %6; color: %2;"
             " border: 1px solid %7; }"
             "QPushButton#primaryButton:disabled { color: %8; }"
             "QPushButton#secondaryButton { background: %9; color: %2; border: 1px solid %5; }")
      .arg(主题配置::面板色, 主题配置::文本色, 主题配置::错误色, 主题配置::输入框色,
           主题配置::边框亮色, 主题配置::主色深, 主题配置::主色, 主题配置::次要文本色,
           主题配置::按钮默认色);
}

// Text made of blanks counts as missing; other text comes back untrimmed.
QString or_dash(const QString& text) {
  return text.trimmed().isEmpty() ? QStringLiteral("--") : text;
}

}  // namespace 智能投注真实启动确认_文件

SmartBettingRealStartDialog::SmartBettingRealStartDialog(
    const SmartBettingRealStartSummary& summary, QWidget* parent)
    : QDialog(parent) {
  using namespace 智能投注真实启动确认_文件;
  setObjectName(QStringLiteral("realStartConfirmDialog"));
  setWindowTitle(QStringLiteral("确认开启真实投注"));
  setModal(true);
  setMinimumWidth(480);
  setStyleSheet(样式());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 18, 20, 16);
  layout->setSpacing(12);
  auto* warning = new QLabel(
      QStringLiteral("真实投注会在下面的平台账号上真实下单并扣款，请逐项核对后再确认。"), this);
  warning->setObjectName(QStringLiteral("realStartWarning"));
  warning->setWordWrap(true);
  layout->addWidget(warning);

  auto* form = new QFormLayout();
  form->setHorizontalSpacing(16);
  form->setVerticalSpacing(8);
  const Decimal estimate = summary.estimated_first_issue_debit;
  const std::pair<QString, QString> rows[] = {
      {QStringLiteral("投注平台"), or_dash(summary.platform_name)},
      {QStringLiteral("平台账号"), or_dash(summary.masked_account)},
      {QStringLiteral("彩种"), or_dash(summary.lottery_name)},
      {QStringLiteral("登录线路"), or_dash(summary.line_name)},
      {QStringLiteral("扣款钱包"),
       QStringLiteral("%1（余额 %2）")
           .arg(or_dash(summary.wallet_label), or_dash(summary.wallet_balance_text))},
      {QStringLiteral("计价单位"), or_dash(summary.pricing_label)},
      {QStringLiteral("启用方案"), QStringLiteral("%1 个").arg(summary.scheme_count)},
      {QStringLiteral("下一期预计扣款"),
       QStringLiteral("%1 %2").arg(金额文本(estimate), or_dash(summary.wallet_label))},
  };
  for (const auto& [title, value] : rows) {
    auto* label = new QLabel(value, this);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(title + QStringLiteral("："), label);
  }
  // The larger figure wins at each step: a suggestion of 50 with an estimate of 80 prefills 80,
  // and no suggestion with an estimate of 0 prefills 0.001. The estimate binds the prefill, not
  // the user, who may type any amount down to the minimum.
  const Decimal suggested = std::max(summary.suggested_ceiling.value_or(estimate), estimate);
  const Decimal prefill = std::max(suggested, kRealStartMinimumCeiling);
  m_ceiling = new QLineEdit(金额文本(prefill), this);
  m_ceiling->setObjectName(QStringLiteral("realStartCeiling"));
  form->addRow(QStringLiteral("亏损上限："), m_ceiling);
  layout->addLayout(form);
  auto* hint = new QLabel(
      QStringLiteral(
          "亏损上限约束整轮真实投注：本轮已实现的亏损、尚未结算的订单与下一笔订单合计超过上限时，"
          "该订单不会提交，真实投注随即停止并说明原因。预填值按整轮止损（未设置时按各方案的止损或"
          "资金上限）给出，可以修改。线路、钱包或余额在确认后变化时，订单同样不会提交。"),
      this);
  hint->setWordWrap(true);
  layout->addWidget(hint);
  m_error = new QLabel(this);
  m_error->setObjectName(QStringLiteral("realStartError"));
  m_error->setWordWrap(true);
  m_error->hide();
  layout->addWidget(m_error);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("secondaryButton"));
  // Neither button is an auto-default, so Enter in the ceiling field does not press one of them.
  cancel->setAutoDefault(false);
  m_confirm = new QPushButton(QStringLiteral("确认真实投注"), this);
  m_confirm->setObjectName(QStringLiteral("primaryButton"));
  m_confirm->setAutoDefault(false);
  buttons->addWidget(cancel);
  buttons->addWidget(m_confirm);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_confirm, &QPushButton::clicked, this, [this] { 确认(); });
  // The prefill was set before this connection, so the button starts enabled; from then on each
  // edit hides the old error and checks the text again.
  connect(m_ceiling, &QLineEdit::textChanged, this, [this] {
    m_error->hide();
    m_confirm->setEnabled(entered_ceiling().has_value());
  });
  // With the focus on cancel, a stray space bar closes the dialog instead of confirming.
  cancel->setFocus();
}

std::optional<Decimal> SmartBettingRealStartDialog::entered_ceiling() const {
  QString text = m_ceiling->text().trimmed();
  // Commas are dropped as group separators, so "1,500.5" reads as 1500.5. The minimum itself is
  // accepted; 0.0009 is not.
  text.remove(QLatin1Char(','));
  const std::optional<Decimal> value = Decimal::try_parse(text);
  if (!value || *value < kRealStartMinimumCeiling) {
    return std::nullopt;
  }
  return value;
}

void SmartBettingRealStartDialog::确认() {
  const std::optional<Decimal> ceiling = entered_ceiling();
  if (!ceiling) {
    m_error->setText(QStringLiteral("请填写不小于 0.001 的亏损上限。"));
    m_error->show();
    return;
  }
  // Stored before accept(), so code that reacts to the accepted signal can already read the
  // ceiling.
  m_confirmed = ceiling;
  accept();
}

// A positive run stop replaces the schemes' figures altogether; otherwise they are added up.
// Enabled figures of 100 and 300 give 400, and a first issue of 500 lifts that to 500.
Decimal run_ceiling_prefill(const std::optional<Decimal>& run_loss_stop,
                            const std::vector<betting_scheme::BettingScheme>& schemes,
                            const Decimal& first_issue) {
  Decimal bound(0);
  if (run_loss_stop && *run_loss_stop > Decimal(0)) {
    bound = *run_loss_stop;
  } else {
    for (const betting_scheme::BettingScheme& scheme : schemes) {
      if (scheme.stop_loss_enabled && scheme.stop_loss > Decimal(0)) {
        bound += scheme.stop_loss;
      } else if (scheme.max_capital_enabled && scheme.max_capital > Decimal(0)) {
        bound += scheme.max_capital;
      } else {
        // No switched-on figure is positive here, so the larger stored one counts even if it is
        // switched off: 200 and 50 add 200, two zeros add nothing.
        bound += std::max(scheme.stop_loss, scheme.max_capital);
      }
    }
  }
  return std::max(bound, first_issue);
}
