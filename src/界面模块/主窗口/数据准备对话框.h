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

// What the sample line measures against: a fixed number of periods, or
// (low-frequency lotteries) whatever the server provides.
enum class 样本目标口径 { 固定期数, 按服务器提供 };
// Whether a blocking state also offers "返回大厅".
enum class 返回大厅选项 { 不提供, 阻塞时提供 };

// One preparation as the dialog shows it.
struct 数据准备显示 {
  QString lottery_name;
  int local_count = 0;
  std::optional<int> target_count;  // none or 0: 10000
  double progress = 0;              // percent
  QString status_text;              // empty: the state's own explanation
  样本目标口径 target_kind = 样本目标口径::固定期数;
  历史准备阶段 state = 历史准备阶段::准备中;
  返回大厅选项 return_to_hall = 返回大厅选项::不提供;
};

// The frameless "analysis engine loading" dialog shown over the main window
// while a lottery's history sample is prepared. It only shows the state it
// is given; the window decides what to feed it and which final states the
// user has already confirmed.
class DataPreparationDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DataPreparationDialog(QWidget* parent = nullptr);

  // With 返回大厅选项::阻塞时提供 the blocking states also offer "返回大厅", so a
  // preparation that cannot finish (no data service, no draws) never locks
  // the window.
  void update_state(const 数据准备显示& shown);
  void show_over_parent();

  bool is_terminal() const { return m_is_terminal; }
  bool can_dismiss() const { return m_can_dismiss; }

  QPushButton* confirm_button() const { return m_confirm_button; }
  QPushButton* return_button() const { return m_return_button; }
  QLabel* badge_label() const { return m_badge_label; }
  QLabel* title_label() const { return m_title_label; }
  QLabel* progress_text() const { return m_progress_text; }
  QLabel* lottery_text() const { return m_lottery_text; }
  QProgressBar* progress_bar() const { return m_progress_bar; }
  QLabel* sample_count_text() const { return m_sample_count_text; }
  QLabel* detail_text() const { return m_detail_text; }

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

  QPushButton* m_confirm_button = nullptr;
  QPushButton* m_return_button = nullptr;
  QLabel* m_badge_label = nullptr;
  QLabel* m_title_label = nullptr;
  QLabel* m_progress_text = nullptr;
  QLabel* m_lottery_text = nullptr;
  QProgressBar* m_progress_bar = nullptr;
  QLabel* m_sample_count_text = nullptr;
  QLabel* m_detail_text = nullptr;
  bool m_is_terminal = false;
  bool m_can_dismiss = false;
  std::optional<QPoint> m_drag_start;
};
