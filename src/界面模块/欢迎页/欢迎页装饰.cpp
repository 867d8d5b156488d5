/*
 * Builds the lobby's static panels, labels and style strings from Qt widgets and style sheets. Two
 * small helpers make the text: one turns colour, size and weight into a style string, the other
 * puts a string and such a style into a label, and the panel builders are assembled from them. The
 * category styles are returned as strings instead of being applied, so the view can set them again
 * when the selection changes. Nothing is kept between calls.
 */
#include "界面模块/欢迎页/欢迎页装饰.h"

#include "界面模块/通用组件/缓存投影阴影.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace 欢迎页装饰 {

namespace {

QWidget* 能力卡片(const QString& 标题, const QString& 文本, const QString& 强调色, QWidget* 父级) {
  auto* card = new QFrame(父级);
  card->setObjectName(QStringLiteral("abilityCard"));
  card->setMinimumHeight(88);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // The rules name the card's object, so background, border and hover apply to this frame alone
  // and not to the labels inside, which are QFrames too.
  card->setStyleSheet(
      QStringLiteral("QFrame#abilityCard { background: rgba(15, 35, 53, 188); border: 1px solid "
                     "#28475f; border-radius: 12px; }\n"
                     "QFrame#abilityCard:hover { border-color: %1; background: rgba(19, 43, 63, "
                     "210); }\n")
          .arg(强调色));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(14, 12, 14, 12);
  layout->setSpacing(6);
  layout->addWidget(文字(标题, 字样(强调色, 13, true), card));
  layout->addWidget(文字(文本, 字样(QStringLiteral("#a9becd"), 12), card, true));
  return card;
}

QWidget* 底部说明(const QString& 标题, const QString& 文本, const QString& 强调色, QWidget* 父级) {
  auto* box = new QWidget(父级);
  // Without a selector the rule reaches the child labels as well.
  box->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(3);
  layout->addWidget(文字(标题, 字样(强调色, 11, true), box));
  layout->addWidget(文字(文本, 字样(QStringLiteral("#8da6b7"), 11), box, true));
  return box;
}

}  // namespace

QLabel* 文字(const QString& text, const QString& style, QWidget* parent, bool wrap) {
  auto* label = new QLabel(text, parent);
  // Plain text keeps Qt from detecting rich text, so a string with angle brackets is shown as
  // written.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(style);
  label->setWordWrap(wrap);
  return label;
}

QString 字样(const QString& colour, int size, bool bold) {
  // Bare declarations without a selector, so a caller can append more of them. For "#a9becd", 12
  // and not bold the result is "color: #a9becd; font-size: 12px;", and bold adds " font-weight:
  // bold;" at the end.
  return QStringLiteral("color: %1; font-size: %2px;%3")
      .arg(colour)
      .arg(size)
      .arg(bold ? QStringLiteral(" font-weight: bold;") : QString());
}

void 添加阴影(QWidget* widget, int 模糊, int 偏移, int 透明度, qreal 圆角) {
  // Painted from a cached image: a graphics effect would re-render and blur
  // the panel with all its children on every paint.
  缓存投影阴影::添加(widget, {模糊, 偏移, 透明度, 圆角});
}

QLabel* 创建状态标签(const QString& 文本, const QString& 颜色, QWidget* 父级) {
  return 文字(
      QStringLiteral("  ") + 文本 + QStringLiteral("  "),
      QStringLiteral("color: %1; font-size: 11px; font-weight: bold; background: rgba(7, 28, "
                     "43, 150); border: 1px solid rgba(83, 162, 190, 72); border-radius: "
                     "10px; padding: 3px 4px;")
          .arg(颜色),
      父级);
}

QWidget* 创建数字摘要(const QString& 数值, const QString& 说明, QWidget* 父级) {
  auto* card = new QFrame(父级);
  card->setObjectName(QStringLiteral("metricCard"));
  card->setStyleSheet(QStringLiteral(
      "QFrame#metricCard { background: rgba(48, 100, 128, 82); border: 1px solid rgba(116, 196, "
      "226, 48); border-radius: 8px; }\n"));
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(9, 7, 9, 7);
  layout->setSpacing(1);
  layout->addWidget(文字(数值, 字样(QStringLiteral("#f4fbff"), 16, true), card));
  layout->addWidget(文字(说明, 字样(QStringLiteral("#8faabd"), 10), card));
  return card;
}

QWidget* 创建能力摘要区(QWidget* 父级) {
  auto* panel = new QFrame(父级);
  panel->setObjectName(QStringLiteral("sectionPanel"));
  panel->setStyleSheet(QStringLiteral(
      "QFrame#sectionPanel { background: rgba(13, 32, 48, 178); border: 1px solid rgba(74, 118, "
      "148, 92); border-radius: 16px; }\n"));
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(18, 16, 18, 18);
  layout->setSpacing(12);
  auto* heading = new QHBoxLayout();
  heading->setSpacing(10);
  heading->addWidget(
      文字(QStringLiteral("核心能力"), 字样(QStringLiteral("#f4f9fc"), 17, true), panel));
  heading->addWidget(文字(QStringLiteral("大厅只展示方向，复杂选择放到分类之后"),
                          字样(QStringLiteral("#849fb3"), 12), panel));
  // The stretch takes the spare width, which keeps the two texts together on the left.
  heading->addStretch(1);
  layout->addLayout(heading);
  auto* cards = new QHBoxLayout();
  cards->setSpacing(10);
  cards->addWidget(能力卡片(QStringLiteral("趋势工作台"),
                            QStringLiteral("K 线、遗漏、指标和形态观察统一进入分析页"),
                            QStringLiteral("#48d8ff"), 父级));
  cards->addWidget(能力卡片(QStringLiteral("AI 辅助判断"),
                            QStringLiteral("规则评分、历史回测、风险提示都保留依据"),
                            QStringLiteral("#42e6b5"), 父级));
  cards->addWidget(能力卡片(QStringLiteral("数据服务链路"),
                            QStringLiteral("开奖服务、本地数据库和后台同步分层运行"),
                            QStringLiteral("#f4c86a"), 父级));
  // Until here the three cards are children of 父级; attaching their row to the panel's layout moves
  // them under panel, which deletes them from then on.
  layout->addLayout(cards);
  return panel;
}

QWidget* 创建分类标题区(QWidget* 父级) {
  auto* box = new QWidget(父级);
  box->setStyleSheet(QStringLiteral("background: transparent;"));
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(2, 4, 2, 0);
  layout->setSpacing(10);
  layout->addWidget(
      文字(QStringLiteral("选择分析分区"), 字样(QStringLiteral("#f4f9fc"), 19, true), box));
  layout->addWidget(文字(QStringLiteral("先选分类，再展开该分类下的彩种"),
                         字样(QStringLiteral("#819caf"), 12), box));
  layout->addStretch(1);
  return box;
}

QString 分类卡片样式(const QString& 强调色, bool 选中) {
  // A selected card has its border in the accent colour at rest, an unselected one only on hover.
  // All three values go in through one arg call, so a percent sign inside one of them can't be
  // taken for a later placeholder.
  return QStringLiteral(
             "QFrame#categoryCard { background: %1; border: 1px solid %2; border-radius: 15px; }\n"
             "QFrame#categoryCard:hover { background: rgba(19, 43, 63, 235); border-color: %3; }\n")
      .arg(选中 ? QStringLiteral("rgba(19, 45, 67, 238)") : QStringLiteral("rgba(15, 36, 54, 224)"),
           选中 ? 强调色 : QStringLiteral("#29475d"), 强调色);
}

QString 分类按钮样式(const QString& 强调色, bool 选中) {
  // The selected button is filled with the accent and has no hover or pressed rule, so it looks
  // the same under the mouse. One arg call fills both uses of the placeholder.
  if (选中) {
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %1; color: #031420; border-radius: "
               "8px; font-size: 12px; font-weight: bold; }\n")
        .arg(强调色);
  }
  return QStringLiteral(
             "QPushButton { background: rgba(7, 24, 38, 168); color: %1; border: 1px solid "
             "#29475d; "
             "border-radius: 8px; font-size: 12px; font-weight: bold; }\n"
             "QPushButton:hover { background: rgba(20, 49, 70, 210); color: #ffffff; border-color: "
             "%1; }\nQPushButton:pressed { background: #0f2638; }\n")
      .arg(强调色);
}

QWidget* 创建底部状态区(QWidget* 父级) {
  auto* panel = new QFrame(父级);
  panel->setObjectName(QStringLiteral("statusPanel"));
  panel->setStyleSheet(QStringLiteral(
      "QFrame#statusPanel { background: rgba(11, 28, 43, 184); border: 1px solid rgba(55, 94, "
      "119, 90); border-radius: 14px; }\n"));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(16, 12, 16, 12);
  layout->setSpacing(16);
  // This layout already belongs to panel, so each block moves from 父级 to panel as soon as it is
  // added.
  layout->addWidget(底部说明(QStringLiteral("选择逻辑"),
                             QStringLiteral("第一屏只显示分类，选中后再展开彩种"),
                             QStringLiteral("#4cd6ff"), 父级));
  layout->addWidget(底部说明(QStringLiteral("AI分析"),
                             QStringLiteral("规则评分、历史回测和风险提示均可追溯"),
                             QStringLiteral("#4be4b3"), 父级));
  layout->addWidget(底部说明(QStringLiteral("使用边界"),
                             QStringLiteral("分析结果用于辅助观察，不代表中奖承诺"),
                             QStringLiteral("#f0c76b"), 父级));
  return panel;
}

}  // namespace 欢迎页装饰
