#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// What the pattern dialog returns: the pattern exactly as typed (the search
// normalises it) and the minimum match rate in percent.
struct 图形搜索设置 {
  QString pattern;
  int match_rate = 100;
};

// The modal window asking for a 0/1 hit pattern and a minimum match rate;
// it has its own title line with "×" and is moved by dragging.
class RandomPatternSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit RandomPatternSearchDialog(QWidget* parent = nullptr);

  void fill_zero_pattern();
  图形搜索设置 get_settings() const;

  QPlainTextEdit* pattern_edit() const { return m_pattern_edit; }
  QSpinBox* match_rate_input() const { return m_match_rate_input; }
  QSpinBox* quick_count_input() const { return m_quick_count_input; }
  QLabel* title_label() const { return m_title_label; }
  QPushButton* close_button() const { return m_close_button; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QLabel* m_title_label = nullptr;
  QPushButton* m_close_button = nullptr;
  QPoint m_drag_offset;
  QPlainTextEdit* m_pattern_edit = nullptr;
  QSpinBox* m_match_rate_input = nullptr;
  QSpinBox* m_quick_count_input = nullptr;
};
