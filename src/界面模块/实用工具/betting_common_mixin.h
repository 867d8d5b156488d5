#pragma once

#include "common/decimal.h"
#include "common/金额文本.h"
#include "数据模块/betting_strategy_store.h"
#include "界面模块/实用工具/betting_calculator_kind.h"
#include "界面模块/实用工具/betting_parameter_block.h"
#include "界面模块/通用组件/betting_dialog_presenter.h"
#include "界面模块/通用组件/calculator_widgets.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QBoxLayout;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QWidget;

// What the calculator group asks of the part that builds some of its tabs.
class BettingTabBuilder {
 public:
  virtual ~BettingTabBuilder() = default;
  // The tab of that calculator, made inside `parent`; nullptr for the ones
  // another builder makes.
  virtual QWidget* create_tab(BettingCalculatorKind kind, QWidget* parent) = 0;
};

// What every betting calculator tab of the page shares: the dialogs and the
// status line of the page, the per-star prize memory, help, the tab frame
// and the page's one saved-strategy store. The calculators hold a reference
// to it; it lives as long as the page. The form pieces are
// `calculator_widgets`, `betting_parameters` and `calculator_format`.
class UtilityBettingCommonMixin : public QObject {
  Q_OBJECT

 public:
  using StatusSink = std::function<void(const QString&)>;

  // `host` parents the dialogs; `status` is the page's status line.
  UtilityBettingCommonMixin(QWidget* host, StatusSink status,
                            std::optional<QString> strategy_root = std::nullopt);
  ~UtilityBettingCommonMixin() override;

  QWidget* host() const { return m_host; }
  void update_status(const QString& text) const;
  betting_strategy_store::BettingStrategyStore& betting_strategy_store() { return m_store; }
  void set_strategy_store_root(const QString& root);
  void set_dialog_presenter(std::unique_ptr<BettingDialogPresenter> presenter);
  BettingDialogPresenter& dialogs() { return *m_dialogs; }

  // The shape every builder shares: scroll page, page header and the
  // splitter the two panels are built in. It is made inside `parent` and the
  // panels inside the splitter, so that no widget is styled again when the
  // tab is put in place.
  struct CalculatorTabFrame {
    QWidget* page = nullptr;
    QVBoxLayout* layout = nullptr;
    QSplitter* splitter = nullptr;
  };
  CalculatorTabFrame _begin_calculator_tab(const QString& title, const QString& help_key,
                                           QWidget* parent);
  // The input panel (stretch 0) and the result panel (stretch 1), then a
  // stretch. Their start widths are set apart: giving the splitter widths
  // measures both panels, which styles every widget in them there and then.
  void _finish_calculator_tab(const CalculatorTabFrame& tab, QWidget* input_panel,
                              QWidget* result_panel);

  // Per-star prize memory, one entry per star combo.
  void _sync_bonus_input_for_star(QComboBox* star_combo, QDoubleSpinBox* bonus_input);
  void _reset_bonus_input_for_star(QComboBox* star_combo, QDoubleSpinBox* bonus_input);
  bool has_bonus_memory(const QComboBox* star_combo) const;

  // Messages.
  bool _confirm_betting_reset(const QString& calculator_name);
  QMessageBox::StandardButton _show_chinese_message(
      const QString& title, const QString& message, 消息类型 kind = 消息类型::信息,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
  QMessageBox::StandardButton _show_chinese_message(
      const QString& title, const std::exception& error, 消息类型 kind = 消息类型::错误,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);
  QMessageBox::StandardButton _styled_message(
      const QString& title, const QString& text, 消息类型 kind,
      std::optional<QMessageBox::StandardButtons> buttons = std::nullopt);

  // Help.
  QPushButton* _create_help_button(const QString& help_key, const QString& tooltip,
                                   QWidget* parent = nullptr);
  void _add_betting_page_header(QBoxLayout* layout, const QString& title, const QString& help_key);
  QFrame* _create_tool_header(const QString& title, const QString& context,
                              const std::optional<QString>& help_key = std::nullopt);

 private:
  void _show_betting_help(const QString& help_key);
  struct BonusMemory {
    int last_star = 1;
    std::map<int, Decimal> prizes;
  };

  QWidget* m_host;
  StatusSink m_status;
  betting_strategy_store::BettingStrategyStore m_store;
  std::unique_ptr<BettingDialogPresenter> m_dialogs;
  std::map<const QComboBox*, BonusMemory> m_bonus_memory;
};
