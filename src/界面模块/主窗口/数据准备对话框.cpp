/*
 * Shows the progress of history preparation in a frameless dialog and keeps the user there until
 * the state allows leaving. The constructor builds the widgets once, and update_state refills them
 * from one 数据准备显示. It also sets m_can_dismiss, which the confirm button, closeEvent and the Escape
 * key all consult before hiding. The return button is the separate way out while that flag is
 * false: it hides the dialog and emits a signal. With no title bar to drag, the mouse handlers
 * move the window themselves.
 */
#include "界面模块/主窗口/数据准备对话框.h"

#include "界面模块/主题配置.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The texts one state supplies. 外观of fills them by position, so reordering these fields would swap
// texts without a compile error. 说明 may hold placeholders in braces, which update_state replaces.
struct 状态外观 {
  QString 徽标;
  QString 标题;
  QString 按钮;
  QString 说明;
};

状态外观 外观of(历史准备阶段 state) {
  const QString loading = QStringLiteral("正在加载Velqua AI 分析引擎");
  if (state == 历史准备阶段::部分可用) {
    return {
        QStringLiteral("样本部分可用"), loading, QStringLiteral("等待补齐"),
        QStringLiteral("{lottery_name}当前先加载本地已有{local}期，目标最近{target}期；后台会继续"
                       "补齐，补齐完成后才能进入分析。")};
  }
  if (state == 历史准备阶段::不足) {
    return {QStringLiteral("等待样本"), loading, QStringLiteral("等待补齐"),
            QStringLiteral("{lottery_name}本地还没有可用开奖记录，请保持软件打开等待自动同步。")};
  }
  if (state == 历史准备阶段::已完成) {
    return {QStringLiteral("引擎已就绪"), loading, QStringLiteral("确认进入"),
            QStringLiteral("{lottery_name}历史开奖样本已准备完成，确认后即可继续分析。")};
  }
  if (state == 历史准备阶段::失败) {
    return {QStringLiteral("准备异常"), QStringLiteral("Velqua AI 分析引擎准备异常"),
            QStringLiteral("关闭提示"),
            QStringLiteral("{lottery_name}历史样本准备未完成，请稍后重新选择彩种或检查数据服务。")};
  }
  // A phase not tested above ends here, so it still gets a full set of texts.
  return {QStringLiteral("准备中"), loading, QStringLiteral("等待补齐"),
          QStringLiteral("系统正在自动加载历史开奖样本，最新开奖会优先更新。")};
}

// The #name selectors match the object names set in the constructor; renaming only one side
// silently drops the rule.
QString 样式表() {
  using T = 主题配置;
  QString sheet = QStringLiteral(
      "QDialog#dataPreparationDialog { background: transparent; }\n"
      "QFrame#enginePanel { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #08192a, "
      "stop:0.48 #0f2638, stop:1 #10251f); border: 1px solid %边框亮色%; border-radius: 8px; }\n"
      "QLabel { background: transparent; border: none; color: %文本色%; font-family: 'Microsoft "
      "YaHei UI', 'Microsoft YaHei', 'DengXian', 'SimHei', sans-serif; }\n"
      "QLabel#brandLabel { color: %主色浅%; font-size: 15px; font-weight: 800; }\n"
      "QLabel#statusBadge { color: #071524; background: %主色浅%; border: 1px solid %主色%; "
      "border-radius: 8px; padding: 5px 12px; font-size: 13px; font-weight: 800; min-width: 92px; "
      "}\n"
      "QLabel#engineTitle { color: %文本色%; font-size: 31px; font-weight: 900; padding: 4px 0px; "
      "}\n"
      "QLabel#engineSubtitle { color: #d8f2ff; font-size: 16px; font-weight: 600; }\n"
      "QLabel#progressText { color: %文本色%; font-size: 15px; font-weight: 800; }\n"
      "QLabel#lotteryText { color: %主色浅%; font-size: 14px; font-weight: 800; }\n"
      "QProgressBar#engineProgressBar { border: 1px solid %边框亮色%; border-radius: 8px; "
      "background: #06111d; text-align: center; color: %文本色%; font-size: 12px; font-weight: "
      "800; }\n"
      "QProgressBar#engineProgressBar::chunk { border-radius: 7px; background: "
      "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %主色深%, stop:0.42 %主色%, stop:1 "
      "%成功色%); }\n"
      "QLabel#sampleCountText { color: %文本色%; font-size: 16px; font-weight: 900; padding: 2px "
      "8px; }\n"
      "QLabel#detailText { color: #bfe6ff; font-size: 14px; font-weight: 600; padding: 2px 8px; }\n"
      "QPushButton#confirmButton, QPushButton#returnButton { background: %主色%; color: #03111a; "
      "border: 1px solid %主色%; border-radius: 8px; padding: 0px 28px; font-size: 16px; "
      "font-weight: 900; }\n"
      "QPushButton#confirmButton:hover, QPushButton#returnButton:hover { background: %主色浅%; "
      "border-color: %主色浅%; }\n"
      "QPushButton#confirmButton:disabled { background: #173146; color: #9ecce0; border-color: "
      "%边框色%; }\n");
  const std::pair<const char*, QString> colours[] = {
      {"%边框亮色%", T::边框亮色}, {"%文本色%", T::文本色}, {"%主色浅%", T::主色浅},
      {"%主色深%", T::主色深},     {"%主色%", T::主色},     {"%成功色%", T::成功色},
      {"%边框色%", T::边框色}};
  // The order of the replacements does not matter: each key has a percent sign at both ends, so
  // %主色% cannot match inside %主色浅%.
  for (const auto& [key, value] : colours) {
    sheet.replace(QString::fromUtf8(key), value);
  }
  return sheet;
}

QLabel* 标签(const QString& name, QWidget* parent, bool centred, bool wrap) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Without this, Qt guesses the format and could render a name or status text that looks like
  // markup as rich text.
  label->setTextFormat(Qt::PlainText);
  if (centred) {
    label->setAlignment(Qt::AlignCenter);
  }
  label->setWordWrap(wrap);
  return label;
}

}  // namespace

DataPreparationDialog::DataPreparationDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dataPreparationDialog"));
  setWindowTitle(QStringLiteral("Velqua AI 分析引擎加载"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // Lets whatever lies behind the window show at the corners left free by the panel's 8 px radius.
  setAttribute(Qt::WA_TranslucentBackground, true);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Blocks the parent window while preparation runs; update_state lifts this for the failed state.
  setWindowModality(Qt::WindowModal);
  setMinimumSize(680, 380);
  resize(700, 390);
  setStyleSheet(样式表());

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(1, 1, 1, 1);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("enginePanel"));
  outer->addWidget(panel);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(36, 28, 36, 26);
  layout->setSpacing(15);

  auto* top = new QHBoxLayout();
  top->setSpacing(12);
  auto* brand = 标签(QStringLiteral("brandLabel"), panel, false, false);
  brand->setText(QStringLiteral("Velqua AI"));
  top->addWidget(brand);
  top->addStretch(1);
  m_badge_label = 标签(QStringLiteral("statusBadge"), panel, true, false);
  top->addWidget(m_badge_label);
  layout->addLayout(top);

  m_title_label = 标签(QStringLiteral("engineTitle"), panel, true, true);
  layout->addWidget(m_title_label);
  auto* subtitle = 标签(QStringLiteral("engineSubtitle"), panel, true, true);
  subtitle->setText(QStringLiteral("正在同步历史开奖样本，并准备本地分析环境。"));
  layout->addWidget(subtitle);

  auto* progress_row = new QHBoxLayout();
  progress_row->setSpacing(12);
  m_progress_text = 标签(QStringLiteral("progressText"), panel, false, false);
  m_lottery_text = 标签(QStringLiteral("lotteryText"), panel, false, false);
  m_lottery_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progress_row->addWidget(m_progress_text);
  progress_row->addStretch(1);
  progress_row->addWidget(m_lottery_text);
  layout->addLayout(progress_row);

  m_progress_bar = new QProgressBar(panel);
  m_progress_bar->setObjectName(QStringLiteral("engineProgressBar"));
  // Same range that update_state clamps the progress to.
  m_progress_bar->setRange(0, 100);
  m_progress_bar->setTextVisible(true);
  m_progress_bar->setFixedHeight(28);
  layout->addWidget(m_progress_bar);

  m_sample_count_text = 标签(QStringLiteral("sampleCountText"), panel, true, true);
  layout->addWidget(m_sample_count_text);
  m_detail_text = 标签(QStringLiteral("detailText"), panel, true, true);
  layout->addWidget(m_detail_text);

  auto* button_row = new QHBoxLayout();
  button_row->setSpacing(12);
  button_row->addStretch(1);
  m_confirm_button = new QPushButton(panel);
  m_confirm_button->setObjectName(QStringLiteral("confirmButton"));
  m_confirm_button->setFixedSize(190, 46);
  m_confirm_button->setCursor(Qt::PointingHandCursor);
  connect(m_confirm_button, &QPushButton::clicked, this, &DataPreparationDialog::按钮点击);
  button_row->addWidget(m_confirm_button);
  m_return_button = new QPushButton(QStringLiteral("返回大厅"), panel);
  m_return_button->setObjectName(QStringLiteral("returnButton"));
  m_return_button->setFixedSize(190, 46);
  m_return_button->setCursor(Qt::PointingHandCursor);
  m_return_button->hide();
  // Does not ask m_can_dismiss, because the button is offered only while that flag is false. The
  // dialog is hidden before the signal, so receivers run with it already gone.
  connect(m_return_button, &QPushButton::clicked, this, [this] {
    hide();
    Q_EMIT return_to_hall_requested();
  });
  button_row->addWidget(m_return_button);
  button_row->addStretch(1);
  layout->addLayout(button_row);
}

void DataPreparationDialog::update_state(const 数据准备显示& shown) {
  const QString& lottery_name = shown.lottery_name;
  const 历史准备阶段 state = shown.state;
  const double progress = shown.progress;
  // A blank name falls back to a general wording, so the texts below keep a subject.
  const QString name = lottery_name.trimmed().isEmpty() ? QStringLiteral("当前彩种") : lottery_name;
  const int local = std::max(0, shown.local_count);
  int target = shown.target_count.value_or(10000);
  // A missing target and 0 both become 10000, and a negative one becomes 1: unset gives 10000, -5
  // gives 1, 3000 stays 3000.
  target = target == 0 ? 10000 : std::max(1, target);
  // Converting NaN to int is undefined, so a value that is not finite shows as 0. Others are
  // clamped and then truncated: 57.9 gives 57 and 130 gives 100.
  const int value =
      std::isfinite(progress) ? static_cast<int>(std::clamp(progress, 0.0, 100.0)) : 0;
  m_is_terminal = 历史准备已结束(state);
  // Set anew on each update, so the dialog locks again when the next lottery starts with an
  // unfinished state.
  m_can_dismiss = 历史准备已结束(state);

  // A shown window takes a changed modality only after it is shown again;
  // without the hide the main window would stay blocked after "失败".
  const Qt::WindowModality wanted = state == 历史准备阶段::失败 ? Qt::NonModal : Qt::WindowModal;
  // Notes that the hide below serves only the modality change; a dialog that was already hidden
  // stays hidden.
  bool reshow = false;
  if (windowModality() != wanted) {
    if (isVisible()) {
      hide();
      reshow = true;
    }
    setWindowModality(wanted);
  }

  const 状态外观 look = 外观of(state);
  m_title_label->setText(look.标题);
  m_lottery_text->setText(name);
  m_progress_bar->setValue(value);
  // When the server decides the amount, the target number is left out of this line.
  m_sample_count_text->setText(
      shown.target_kind == 样本目标口径::按服务器提供
          ? QStringLiteral("本地已有 %1 期 / 目标：按服务器实际提供").arg(local)
          : QStringLiteral("本地已有 %1 期 / 目标 %2 期").arg(local).arg(target));
  // Only %1 is a placeholder; the last percent sign stays in the text, as in 57%.
  m_progress_text->setText(QStringLiteral("历史样本同步进度：%1%").arg(value));
  m_badge_label->setText(look.徽标);
  QString detail = shown.status_text.trimmed();
  // A status text from the caller wins and is shown as it is; placeholders are filled only in the
  // state's own explanation.
  if (detail.isEmpty()) {
    detail = look.说明;
    detail.replace(QStringLiteral("{lottery_name}"), name);
    detail.replace(QStringLiteral("{local}"), QString::number(local));
    detail.replace(QStringLiteral("{target}"), QString::number(target));
  }
  m_detail_text->setText(detail);
  m_confirm_button->setEnabled(m_can_dismiss);
  m_confirm_button->setText(look.按钮);
  // Offered only when the caller asks for it and the confirm button is disabled, so the two are
  // not usable together.
  m_return_button->setVisible(shown.return_to_hall == 返回大厅选项::阻塞时提供 && !m_can_dismiss);
  // Must follow the texts and the button's visibility, because the needed height depends on both.
  适应内容高度();
  // Comes last because centring uses the final height.
  if (reshow) {
    show_over_parent();
  }
}

// The 31 px title and a wrapped detail need more than the initial height;
// a squeezed row would cut its text off.
void DataPreparationDialog::适应内容高度() {
  // Applies the style sheet's fonts before measuring; otherwise the heights could come from the
  // default font.
  ensurePolished();
  const QLayout* outer = layout();
  // Wrapped labels need more height the narrower they are, so the layout is asked for the current
  // width.
  const int needed = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width())
                                                : outer->totalMinimumSize().height();
  // Only grows: a need of 430 raises 390 to 430, and a later need of 400 leaves it there, so the
  // window does not shrink between updates.
  if (needed > height()) {
    resize(width(), needed);
  }
}

void DataPreparationDialog::居中到父窗口() {
  // The parent may be a widget inside the main window, so its top-level window is used for
  // centring.
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QPoint position;
  if (owner != nullptr && owner->isVisible()) {
    const QRect frame = owner->frameGeometry();
    // Half the spare space goes on each side: a frame at 100 that is 1200 wide puts a 700 wide
    // dialog at 100 + 250 = 350.
    position = QPoint(frame.left() + (frame.width() - width()) / 2,
                      frame.top() + (frame.height() - height()) / 2);
  } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    position = QPoint(area.left() + (area.width() - width()) / 2,
                      area.top() + (area.height() - height()) / 2);
  } else {
    // With neither a visible parent nor a screen there is nothing to centre on, and the position
    // stays.
    return;
  }
  // Keeps the top left corner at coordinates of 0 or more: a parent at 0 that is 600 wide would
  // put a 700 wide dialog at -50.
  move(std::max(0, position.x()), std::max(0, position.y()));
}

void DataPreparationDialog::show_over_parent() {
  居中到父窗口();
  // A dialog already on screen is still centred again and raised, but not shown twice.
  if (!isVisible()) {
    show();
  }
  raise();
}

void DataPreparationDialog::按钮点击() {
  // The button is disabled in these states anyway; the test keeps the rule the same as for closing
  // and Escape.
  if (m_can_dismiss) {
    hide();
  }
}

void DataPreparationDialog::closeEvent(QCloseEvent* event) {
  // The dialog lives on for the next lottery; a close only hides it, and
  // only when the state allows leaving.
  event->ignore();
  if (m_can_dismiss) {
    hide();
  }
}

void DataPreparationDialog::keyPressEvent(QKeyEvent* event) {
  // Escape would reject() the dialog behind the state's back.
  if (event->key() == Qt::Key_Escape) {
    if (m_can_dismiss) {
      hide();
    }
    // Accepted even when the dialog stays open, so the key does not travel on to the parent.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void DataPreparationDialog::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Stores the cursor's offset from the window corner: a press at (500, 300) with the corner at
    // (400, 250) keeps (100, 50).
    m_drag_start = event->globalPosition().toPoint() - frameGeometry().topLeft();
  }
  QDialog::mousePressEvent(event);
}

void DataPreparationDialog::mouseMoveEvent(QMouseEvent* event) {
  if (m_drag_start && (event->buttons() & Qt::LeftButton)) {
    // Holding the offset constant moves the window with the cursor: at (520, 310) with offset
    // (100, 50) the corner goes to (420, 260).
    move(event->globalPosition().toPoint() - *m_drag_start);
  }
  QDialog::mouseMoveEvent(event);
}

void DataPreparationDialog::mouseReleaseEvent(QMouseEvent* event) {
  // The release of any button ends the drag, and moving again takes a new left press.
  m_drag_start.reset();
  QDialog::mouseReleaseEvent(event);
}
