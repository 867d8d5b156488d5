#pragma once

#include "界面模块/主窗口/历史准备阶段.h"

#include <QDialog>
#include <QPoint>
#include <QSet>
#include <QString>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

// The frameless "analysis engine loading" dialog shown over the main window
// while a lottery's history sample is prepared. It only shows the state it
// is given; the window decides what to feed it and which final states the
// user has already confirmed.
class DataPreparationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DataPreparationDialog(QWidget* parent = nullptr);

  // 可返回大厅: the blocking states also offer "返回大厅", so a preparation
  // that cannot finish (no data service, no draws) never locks the window.
  void update_state(const QString& lottery_name, int local_count, std::optional<int> target_count,
                    double progress, const QString& status_text, bool is_low_frequency,
                    历史准备阶段 state, bool 可返回大厅 = false);
  void show_over_parent();

  bool is_terminal() const { return _is_terminal; }
  bool can_dismiss() const { return _can_dismiss; }

  QPushButton* confirm_button = nullptr;
  QPushButton* return_button = nullptr;
  QLabel* badge_label = nullptr;
  QLabel* title_label = nullptr;
  QLabel* progress_text = nullptr;
  QLabel* lottery_text = nullptr;
  QProgressBar* progress_bar = nullptr;
  QLabel* sample_count_text = nullptr;
  QLabel* detail_text = nullptr;

 Q_SIGNALS:
  // The user left a preparation that cannot be waited out.
  void return_to_hall_requested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void 居中到父窗口();
  void 适应内容高度();
  void 按钮点击();

  bool _is_terminal = false;
  bool _can_dismiss = false;
  std::optional<QPoint> _drag_start;
};
