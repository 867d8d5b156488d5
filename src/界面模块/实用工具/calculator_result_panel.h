#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <vector>

class BettingTableModel;
class QLabel;
class QObject;
class QTableView;
class QWidget;
struct BettingTableRow;

// The result half of a calculator tab: the summary cards two by two, the
// table of the plan and the status line under it. The calculator writes its
// figures through it; a test reads them here, whichever calculator it is.
class CalculatorResultPanel {
 public:
  // How the status line looks: the plain result line, or the risk label.
  enum class StatusLook { plain, risk };
  // Makes a table of the calculator's own inside the panel.
  using OwnTable = std::function<QWidget*(QWidget* panel)>;
  struct Shape {
    QString title;
    QStringList cards;
    QStringList headers;
    std::vector<int> widths;
    QString status_text;
    int minimum_height = 430;
    StatusLook status_look = StatusLook::plain;
  };

  // The panel (inside `parent`) under the title; the table's model lives as
  // long as `owner`. With `own_table` that table takes the place of the rows.
  QWidget* build(const Shape& shape, QObject* owner, QWidget* parent,
                 const OwnTable& own_table = {});

  // False before the panel exists: nothing to write into yet.
  bool built() const { return m_status_label != nullptr; }
  const std::vector<QLabel*>& cards() const { return m_cards; }
  QLabel* card(std::size_t index) const { return m_cards.at(index); }
  // Every card shows the text (a plan that cannot run shows "-").
  void set_all_cards(const QString& text) const;
  // Nothing while a calculator shows a table of its own.
  BettingTableModel* model() const { return m_model; }
  QTableView* table() const { return m_table; }
  void set_rows(std::vector<BettingTableRow> rows) const;
  QLabel* status_label() const { return m_status_label; }

 private:
  std::vector<QLabel*> m_cards;
  BettingTableModel* m_model = nullptr;
  QTableView* m_table = nullptr;
  QLabel* m_status_label = nullptr;
};
