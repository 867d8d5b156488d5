/*
 * Leads the user through saving a strategy and turns each way it can end into a status text.
 * save() asks for a name, then lets confirm_overwrite() settle whether an existing strategy may be
 * replaced, and only then calls the saver it was given. Dialogs and the store come from the shared
 * mixin, which must outlive this object because it is held by reference.
 */
#include "界面模块/实用工具/betting_strategy_save_prompt.h"

#include "common/用户提示转换器.h"
#include "界面模块/通用组件/calculator_format.h"

std::optional<QString> BettingStrategySavePrompt::prompt_name(const QString& default_name) {
  const auto answer =
      m_common.dialogs().text_input(m_common.host(), QStringLiteral("保存倍投策略"),
                                    QStringLiteral("请输入倍投策略方案名称："), default_name);
  if (!answer) {
    return std::nullopt;
  }
  const QString name = answer->trimmed();
  // The check follows the trim, so a name of blanks is refused too. The caller gets the same empty
  // result as for a cancel, so the cancel status follows the warning.
  if (name.isEmpty()) {
    m_common._styled_message(
        QStringLiteral("保存倍投策略"),
        QStringLiteral("策略名称不能为空，请重新保存时填写一个容易识别的名称。"), 消息类型::警告);
    return std::nullopt;
  }
  return name;
}

std::optional<bool> BettingStrategySavePrompt::confirm_overwrite(const QString& strategy_name,
                                                                 const QString& strategy_type) {
  if (!m_common.betting_strategy_store().strategy_exists(strategy_name, strategy_type)) {
    // This false is an answer, not a refusal: there is nothing to overwrite and the save goes on.
    return false;
  }
  const QString type_name = betting_strategy_store::strategy_type_name(strategy_type);
  const auto answer = m_common._styled_message(QStringLiteral("覆盖倍投策略"),
                                               QStringLiteral("已经存在名为“") + strategy_name +
                                                   QStringLiteral("”的") + type_name +
                                                   QStringLiteral("策略，是否覆盖原文件？"),
                                               消息类型::询问, QMessageBox::Yes | QMessageBox::No);
  if (answer == QMessageBox::Yes) {
    return true;
  }
  // Any answer but Yes, including a dialog that reports something other than No, stops the save.
  return std::nullopt;
}

void BettingStrategySavePrompt::show_error(const QString& title, const QString& message) {
  // The store's messages are finished user texts: shown unchanged.
  m_common._styled_message(title, message, 消息类型::警告);
}

std::optional<betting_strategy_store::SavedBettingStrategy> BettingStrategySavePrompt::save(
    const StrategySaveTexts& texts, const StrategySaver& saver, const StatusSink& status) {
  const auto name = prompt_name(texts.default_name);
  if (!name) {
    status(texts.cancel_status, BettingRiskState::neutral);
    return std::nullopt;
  }
  std::optional<bool> overwrite;
  // The existence check runs inside the try as well as the saver, so an exception from either ends
  // in a message and a danger status.
  try {
    overwrite = confirm_overwrite(*name, texts.strategy_type);
    // Tests whether there is an answer, not what it is: a contained false passes on to the saver
    // as "do not overwrite".
    if (!overwrite) {
      status(texts.cancel_status, BettingRiskState::neutral);
      return std::nullopt;
    }
    return saver(*name, *overwrite);
  } catch (const betting_strategy_store::BettingStrategyError& error) {
    const QString message = error.消息();
    show_error(texts.failure_title, message);
    status(texts.failure_title + QStringLiteral("：") + message, BettingRiskState::danger);
  } catch (const std::exception& error) {
    // A failing disk is no validation message: shown through the user-text filter.
    const QString message = calculator_format::safe_user_message(
        转为用户提示(error, QStringLiteral("当前操作没有完成，请检查输入内容后重试。")));
    show_error(texts.failure_title, message);
    status(texts.failure_title + QStringLiteral("：") + message, BettingRiskState::danger);
  }
  // Reached only after a caught exception, whose message the user has already seen.
  return std::nullopt;
}
