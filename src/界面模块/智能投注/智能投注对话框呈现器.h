#pragma once

#include "common/decimal.h"

#include <QString>

#include <optional>

class QWidget;
struct SmartBettingRealStartSummary;

// The boxes of the smart betting page. The program shows the styled boxes; a
// test puts a recorder in their place, since a modal box would wait for a
// click that never comes.
class SmartBettingDialogs {
 public:
  virtual ~SmartBettingDialogs() = default;
  virtual void 警告(QWidget* parent, const QString& title, const QString& text);
  virtual void 信息(QWidget* parent, const QString& title, const QString& text);
  // True for "Yes".
  virtual bool 询问(QWidget* parent, const QString& title, const QString& text);
  // The real-start confirmation; the loss ceiling the user confirmed, none
  // when the user declined.
  virtual std::optional<Decimal> 确认真实启动(QWidget* parent,
                                              const SmartBettingRealStartSummary& summary);
};
using 智能投注对话框呈现器 = SmartBettingDialogs;
