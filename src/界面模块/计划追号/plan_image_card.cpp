/*
 * Draws a plan as a fixed-size picture and keeps it as a PNG whose name is derived from its
 * content. Building a card first works out that name and returns the file if it is ready;
 * otherwise the panels are painted from back to front and the image is saved. The same resolved
 * texts and the same trimmed history rows feed both the name and the drawing, which keeps the two
 * in step. Panel positions are absolute pixels, so moving one panel means checking its neighbours.
 * A missing plan yields no file.
 */
#include "界面模块/计划追号/plan_image_card.h"

#include "数据模块/plan_issue_display.h"
#include "界面模块/计划追号/plan_render_support.h"

#include <QDir>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace plan_image_card_cpp {

using namespace plan_image_card;
using plan_render_support::font;

QString card_text(const char* utf8) { return QString::fromUtf8(utf8); }

// Blank means empty after trimming, so a field holding only spaces also gets the fallback, and the
// result is empty only if the fallback is.
QString or_default(const QString& value, const char* fallback) {
  const QString trimmed = value.trimmed();
  return trimmed.isEmpty() ? card_text(fallback) : trimmed;
}

struct Texts {
  QString nickname;
  QString header;
  QString footer;
  QString success;
  QString failure;
};

Texts texts_of(const 群发文本模板& settings) {
  return {or_default(settings.nickname, "VelquaAI"),
          or_default(settings.header, "善意提醒：仅做数据观察，理性参考"),
          or_default(settings.footer, "VelquaAI分析系统，致力于打造专业计划分析工具。"),
          or_default(settings.success_text, "中"), or_default(settings.failure_text, "挂")};
}

std::vector<群发历史行> last_rows(const std::vector<群发历史行>& rows) {
  // The comparison comes first because the sizes are unsigned: with fewer rows than the limit, the
  // subtraction would wrap to a huge value. The rows kept are the last ones, in their given order.
  const std::size_t skip = rows.size() > MAX_HISTORY_ROWS ? rows.size() - MAX_HISTORY_ROWS : 0;
  return {rows.begin() + static_cast<std::ptrdiff_t>(skip), rows.end()};
}

QStringList chip_numbers(const 标准计划单& plan) {
  QStringList numbers;
  for (const QString& raw : plan.推荐号码列表) {
    // Blank entries get no chip and are not counted in the badge for the numbers left out.
    if (const QString value = raw.trimmed(); !value.isEmpty()) numbers << value;
  }
  return numbers;
}

QString status_of(const 群发历史行& row) {
  // An explicit hit flag wins over both texts; without one the plan result is used, and the state
  // only when that is blank.
  if (row.是否命中) return *row.是否命中 ? card_text("中") : card_text("挂");
  const QString result = row.计划结果.trimmed();
  return result.isEmpty() ? row.状态.trimmed() : result;
}

QString plan_title(const 标准计划单& plan) {
  QString title = plan.彩种名称.trimmed() + card_text(" · ") + plan.位置名称.trimmed();
  // Cuts the separator left over when one of the names is missing: an empty lottery name with the
  // position 冠军 gives 冠军, not a leading dot. With both empty nothing remains and the default title
  // is used.
  const auto strip = [](QChar c) { return c.isSpace() || c == u'·'; };
  while (!title.isEmpty() && strip(title.front())) title.remove(0, 1);
  while (!title.isEmpty() && strip(title.back())) title.chop(1);
  return title.isEmpty() ? card_text("当前计划") : title;
}

void panel(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
           const QColor& border) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, fill);
  painter.setPen(QPen(border, 1));
  painter.drawPath(path);
}

// elide_to is a width in pixels measured with the same font; without it the text is passed on at
// full length.
void text_at(QPainter& painter, const QRectF& rect, const QString& text, const QFont& f,
             const QColor& colour, int flags, std::optional<int> elide_to = std::nullopt) {
  painter.setFont(f);
  painter.setPen(colour);
  const QString shown =
      elide_to ? QFontMetrics(f).elidedText(text, Qt::ElideRight, *elide_to) : text;
  painter.drawText(rect, flags, shown);
}

void metric_box(QPainter& painter, const QRectF& rect, const QString& label, const QString& value) {
  panel(painter, rect, 18, QColor(8, 34, 54, 220), QColor(91, 216, 255, 95));
  text_at(painter, QRectF(rect.x(), rect.y() + 12, rect.width(), 20), label, font(13, 600),
          QColor(0x84d6ef), Qt::AlignCenter);
  text_at(painter, QRectF(rect.x(), rect.y() + 36, rect.width(), 34), value, font(24, 800),
          Qt::white, Qt::AlignCenter);
}

void small_badge(QPainter& painter, const QRectF& rect, const QString& text,
                 const QColor& base = QColor(0x0e75a4)) {
  QColor fill = base;
  fill.setAlpha(185);
  panel(painter, rect, 10, fill, QColor(255, 255, 255, 72));
  // Keeps 7 pixels free on each side, so a badge 150 wide has 136 for its text.
  text_at(painter, rect, text, font(13, 700), QColor(0xf2fcff), Qt::AlignCenter,
          static_cast<int>(rect.width()) - 14);
}

void number_chip(QPainter& painter, const QRectF& rect, const QString& text) {
  QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
  gradient.setColorAt(0, QColor(0xeafcff));
  gradient.setColorAt(1, QColor(0x80dbff));
  QPainterPath path;
  path.addRoundedRect(rect, 18, 18);
  painter.fillPath(path, gradient);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
  painter.drawPath(path);
  text_at(painter, rect, text, font(22, 900), QColor(0x062033), Qt::AlignCenter);
}

void fitting_text(QPainter& painter, const QRectF& rect, const QString& text, int flags,
                  int largest, int weight, const QColor& colour, int smallest = 10) {
  // Takes the largest size at which the text fits the width on one line. The text is shortened
  // only when even the smallest size is too wide, so digits shrink before they are cut.
  for (int size = largest; size >= smallest; --size) {
    const QFont f = font(size, weight);
    if (QFontMetrics(f).horizontalAdvance(text) <= rect.width()) {
      text_at(painter, rect, text, f, colour, flags);
      return;
    }
  }
  text_at(painter, rect, text, font(smallest, weight), colour, flags,
          static_cast<int>(rect.width()));
}

void background(QPainter& painter) {
  QLinearGradient base(0, 0, CARD_WIDTH, CARD_HEIGHT);
  base.setColorAt(0, QColor(0x071829));
  base.setColorAt(0.45, QColor(0x082338));
  base.setColorAt(1, QColor(0x04111d));
  painter.fillRect(0, 0, CARD_WIDTH, CARD_HEIGHT, base);
  // The glow is nearly transparent and goes over the opaque base, so the order of these two fills
  // matters.
  QLinearGradient glow(0, 0, CARD_WIDTH, CARD_HEIGHT);
  glow.setColorAt(0, QColor(35, 190, 255, 38));
  glow.setColorAt(0.55, QColor(20, 120, 170, 12));
  glow.setColorAt(1, QColor(255, 184, 77, 20));
  painter.fillRect(0, 0, CARD_WIDTH, CARD_HEIGHT, glow);
  painter.setPen(QPen(QColor(92, 220, 255, 20), 1));
  // Each line moves 300 pixels to the right on its way up. Starting at -120 lets the first ones
  // enter through the left edge, so the slant does not begin only at the corner.
  for (int x = -120; x < CARD_WIDTH; x += 58) painter.drawLine(x, CARD_HEIGHT, x + 300, 0);
  for (int y = 120; y < CARD_HEIGHT; y += 88) painter.drawLine(0, y, CARD_WIDTH, y - 240);
}

void header(QPainter& painter, const Texts& texts) {
  // The panels span 42 to 1038 across. Downwards the header ends at 148, the plan panel runs from
  // 172 to 332, the number and history panels from 356 to 604, and the footer starts at 632.
  panel(painter, QRectF(42, 36, 996, 112), 20, QColor(5, 19, 31, 205), QColor(84, 205, 255, 90));
  plan_render_support::draw_line_in_box(painter, QRectF(74, 56, 650, 40),
                                        texts.nickname + card_text(" · 图片计划卡片"), 30, 700,
                                        QColor(0xdcf7ff));
  plan_render_support::draw_line_in_box(painter, QRectF(76, 100, 670, 28), texts.header, 16, 500,
                                        QColor(0x92dff4));
  panel(painter, QRectF(792, 58, 196, 56), 18, QColor(20, 119, 170, 190),
        QColor(125, 229, 255, 160));
  text_at(painter, QRectF(792, 58, 196, 56), card_text("精选计划"), font(17, 700), QColor(0xeefcff),
          Qt::AlignCenter);
  painter.setPen(QPen(QColor(0xffd58c), 4));
  painter.drawLine(76, 139, 246, 139);
}

void plan_panel(QPainter& painter, const 卡片输入& input, const Texts& texts) {
  // The plan is dereferenced unchecked; render_plan_image_card returns before this point when
  // there is none.
  const 标准计划单& plan = *input.plan;
  panel(painter, QRectF(42, 172, 996, 160), 20, QColor(4, 17, 29, 222), QColor(78, 206, 255, 95));
  text_at(painter, QRectF(76, 196, 590, 42), plan_title(plan), font(26, 700), QColor(0xf4fcff),
          Qt::AlignLeft | Qt::AlignVCenter, 590);
  const QString play =
      plan.玩法类型.trimmed().isEmpty() ? card_text("计划") : plan.玩法类型.trimmed();
  const QString range =
      plan_issue_display::format_plan_issue_range_for_display(plan.起始期号, plan.截止期号);
  text_at(painter, QRectF(78, 244, 630, 28), card_text("期号 ") + range + card_text(" · ") + play,
          font(15, 500), QColor(0x86d7ef), Qt::AlignLeft | Qt::AlignVCenter, 630);
  metric_box(painter, QRectF(742, 196, 112, 82), card_text("周期"),
             plan.计划周期 > 0 ? QString::number(plan.计划周期) : card_text("-"));
  metric_box(painter, QRectF(866, 196, 112, 82), card_text("组数"),
             QString::number(plan.推荐号码列表.size()));
  const QString confidence = or_default(input.confidence, "稳健");
  const QStringList markers = {card_text("命中标记：") + texts.success,
                               card_text("错误标记：") + texts.failure,
                               card_text("参考强度：") + confidence};
  for (int i = 0; i < markers.size(); ++i) {
    // A step of 164 is the badge width of 150 plus a gap of 14, which puts the three at 78, 242
    // and 406.
    small_badge(painter, QRectF(78 + 164 * i, 286, 150, 30), markers[i]);
  }
}

void number_panel(QPainter& painter, const 标准计划单& plan) {
  panel(painter, QRectF(42, 356, 646, 248), 20, QColor(5, 20, 34, 222), QColor(79, 210, 255, 96));
  text_at(painter, QRectF(74, 382, 420, 32), card_text("计划号码"), font(22, 700), QColor(0xdff8ff),
          Qt::AlignLeft | Qt::AlignVCenter);
  const QStringList numbers = chip_numbers(plan);
  // The flow of the first 30 chips; only the rows above the caption are
  // drawn, and the badge counts every number not drawn.
  std::vector<QRectF> chips;
  qreal x = 78;
  qreal y = 438;
  const int first = std::min<int>(MAX_NUMBER_CHIPS, static_cast<int>(numbers.size()));
  for (int i = 0; i < first; ++i) {
    // The width follows the character count within 54 to 98: one character gives 45 and is raised
    // to 54, two give 62, and five give 113 and are cut to 98.
    const qreal width =
        std::max<qreal>(54, std::min<qreal>(98, 28 + 17 * static_cast<qreal>(numbers[i].size())));
    // A chip that would cross 648 opens a new row 56 lower, which is the chip height of 40 plus a
    // gap of 16.
    if (x + width > 648) {
      x = 78;
      y += 56;
    }
    chips.emplace_back(x, y, width, 40);
    x += width + 14;
  }
  // Rows start at 438, 494 and 550 and end at 478, 534 and 590, so two rows stay above this limit.
  // Chip bottoms never decrease along the flow, so counting can stop at the first one that is too
  // low.
  constexpr qreal bottom = 556;  // the caption starts at 560
  std::size_t drawn = 0;
  while (drawn < chips.size() && chips[drawn].bottom() <= bottom) ++drawn;
  // Places the badge after the given number of chips, or at the start of the flow for none, and
  // wraps it like a chip. The offset of 4 centres its height of 32 in a row of 40.
  const auto badge_after = [&](std::size_t count) {
    qreal bx = count == 0 ? 78 : chips[count - 1].right() + 14;
    qreal by = count == 0 ? 438 : chips[count - 1].y();
    if (bx + 112 > 648) {
      bx = 78;
      by += 56;
    }
    return QRectF(bx, by + 4, 112, 32);
  };
  // The badge needs room too, so chips are given up until it fits. With 20 two-character numbers,
  // seven fit in a row and 14 in two rows; the badge would then wrap to a bottom of 586, so one
  // chip goes, 13 are drawn and the badge says +7.
  if (static_cast<qsizetype>(drawn) < numbers.size()) {
    while (drawn > 0 && badge_after(drawn).bottom() > bottom) --drawn;
  }
  for (std::size_t i = 0; i < drawn; ++i) {
    number_chip(painter, chips[i], numbers[static_cast<qsizetype>(i)]);
  }
  if (static_cast<qsizetype>(drawn) < numbers.size()) {
    small_badge(painter, badge_after(drawn),
                card_text("+") + QString::number(numbers.size() - static_cast<qsizetype>(drawn)) +
                    card_text(" 组"));
  }
  text_at(painter, QRectF(76, 560, 560, 26),
          card_text("图片卡片展示核心号码，完整计划以文本内容为准。"), font(14, 500),
          QColor(0x78cfe8), Qt::AlignLeft | Qt::AlignVCenter);
}

// Expects rows already cut by last_rows. At 34 pixels each, five rows end at 596, inside the
// panel's lower edge of 604, while a sixth would run past it.
void history_panel(QPainter& painter, const std::vector<群发历史行>& rows,
                   const 群发文本模板& settings) {
  panel(painter, QRectF(712, 356, 326, 248), 20, QColor(5, 20, 34, 222), QColor(79, 210, 255, 96));
  text_at(painter, QRectF(742, 382, 220, 32), card_text("近 5 期回看"), font(22, 700),
          QColor(0xdff8ff), Qt::AlignLeft | Qt::AlignVCenter);
  if (rows.empty()) {
    plan_render_support::draw_wrapped_in_box(
        painter, QRectF(742, 440, 250, 80),
        card_text("暂无历史周期，等待自动判定后会在这里显示近期表现。"), 15, 500, QColor(0x78cfe8));
    return;
  }
  int y = 430;
  for (const 群发历史行& row : rows) {
    const 历史徽标 badge = history_badge(row, settings);
    small_badge(painter, QRectF(742, y, 64, 30), badge.text, QColor(badge.colour));
    fitting_text(painter, QRectF(824, y, 190, 30), history_draw_text(row),
                 Qt::AlignLeft | Qt::AlignVCenter, 15, 700, QColor(0xc8f2ff));
    y += 34;
  }
}

void footer(QPainter& painter, const Texts& texts) {
  panel(painter, QRectF(42, 632, 996, 52), 16, QColor(5, 18, 30, 210), QColor(71, 197, 242, 70));
  text_at(painter, QRectF(76, 646, 928, 28),
          texts.footer + card_text("  ·  仅做数据观察，理性参考，不代表中奖承诺。"), font(15, 500),
          QColor(0xbdefff), Qt::AlignLeft | Qt::AlignVCenter, 920);
}

// Splits the text into single digits, so "10,05" becomes "1 0 0 5". Text without a digit gives an
// empty string, which history_draw_text takes as a sign to try its next source.
QString digits_spaced(const QString& text) {
  QStringList digits;
  for (const QChar c : text) {
    if (c.isDigit()) digits << QString(c);
  }
  return digits.join(QLatin1Char(' '));
}

}  // namespace plan_image_card_cpp

namespace plan_image_card {

using namespace plan_image_card_cpp;

历史徽标 history_badge(const 群发历史行& row, const 群发文本模板& settings) {
  const Texts texts = texts_of(settings);
  const QString status = status_of(row);
  // Failure is tested before success, so a status matching both is shown as a failure. The prefix
  // tests cover longer forms such as 未中奖. They rely on texts_of replacing blank markers, since an
  // empty prefix would match every status.
  const bool failure = status == card_text("挂") || status == texts.failure ||
                       status == card_text("未中") || status == card_text("失败") ||
                       status.startsWith(texts.failure) || status.startsWith(card_text("未中"));
  if (failure) return {texts.failure, QStringLiteral("#ff6b7c")};
  const bool success = status == card_text("命中") || status == texts.success ||
                       status == card_text("中") || status == card_text("成功") ||
                       status.startsWith(texts.success) || status.startsWith(card_text("中"));
  // The configured marker replaces the row's own wording, while a status that matches neither
  // group is shown as it stands.
  if (success) return {texts.success, QStringLiteral("#1fcf8f")};
  return {status.isEmpty() ? card_text("-") : status, QStringLiteral("#2589b6")};
}

QString history_draw_text(const 群发历史行& row) {
  // The draw fields come first, in this order, and a field without digits is passed over.
  for (const QString* value : {&row.开奖号码, &row.开奖号, &row.中奖号码}) {
    if (const QString digits = digits_spaced(*value); !digits.isEmpty()) return digits;
  }
  const QString closing = row.最终截止.trimmed();
  // Spaced dashes are tried before bare ones so that a dash inside the numbers does not cut them:
  // "012 - 3-4-5" gives "3 4 5", where a bare dash would leave only "5".
  for (const char* dash : {" - ", " — ", " – ", "-", "—", "–"}) {
    const QString separator = card_text(dash);
    const qsizetype at = closing.lastIndexOf(separator);
    if (at < 0) continue;
    if (const QString digits = digits_spaced(closing.mid(at + separator.size()));
        !digits.isEmpty()) {
      return digits;
    }
    // The first kind of dash found decides; if no digits follow it, the other kinds are not tried.
    break;
  }
  for (const QString* value : {&row.期号, &row.计划期间, &row.最终截止}) {
    // Without any draw digits a label stands in, cut to its last ten characters: "1234567890123"
    // becomes "4567890123".
    if (const QString text = value->trimmed(); !text.isEmpty()) return text.right(10);
  }
  return card_text("-");
}

QString plan_card_file_name(const 卡片输入& input) {
  const 标准计划单 empty;
  // An empty plan stands in for a missing one, so a name can still be formed, with "unknown" as
  // its issue part.
  const 标准计划单& plan = input.plan != nullptr ? *input.plan : empty;
  const Texts texts = texts_of(input.settings);
  QStringList history;
  for (const 群发历史行& row : last_rows(input.history_rows)) {
    // Every field a row draws from enters the name.
    history << QStringList{row.期号,   status_of(row), row.计划期间, row.开奖号码,
                           row.开奖号, row.中奖号码,   row.最终截止}
                   .join(QChar(0x1f));
  }
  const QString range =
      plan_issue_display::format_plan_issue_range_for_display(plan.起始期号, plan.截止期号);
  // Fields are joined by 0x1f and rows by 0x1e, so "1","23" and "12","3" do not run together into
  // the same text. The texts enter after their defaults are filled in, so a blank nickname and the
  // default typed out share one file.
  const QString digest = plan_render_support::short_digest(
      {plan.彩种名称, plan.位置名称, plan.起始期号, plan.推荐号码列表.join(QChar(0x1f)),
       texts.nickname, texts.header, texts.footer, texts.success, texts.failure,
       history.join(QChar(0x1e)), range, plan.玩法类型, QString::number(plan.计划周期),
       or_default(input.confidence, "稳健")});
  const QString issue = plan.起始期号.trimmed();
  return QStringLiteral("plan-card-") +
         plan_render_support::safe_file_part(issue.isEmpty() ? QStringLiteral("unknown") : issue) +
         QLatin1Char('-') + digest + QStringLiteral(".png");
}

QImage render_plan_image_card(const 卡片输入& input) {
  QImage image(CARD_WIDTH, CARD_HEIGHT, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels; the fill also makes the return without a plan a plain dark
  // card.
  image.fill(QColor(0x061521));
  if (input.plan == nullptr) return image;
  const Texts texts = texts_of(input.settings);
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
  background(painter);
  header(painter, texts);
  plan_panel(painter, input, texts);
  number_panel(painter, *input.plan);
  // The settings go in unresolved because history_badge fills in the defaults itself.
  history_panel(painter, last_rows(input.history_rows), input.settings);
  footer(painter, texts);
  return image;
}

std::optional<QString> build_plan_image_card(const 卡片输入& input, const QString& output_folder) {
  if (input.plan == nullptr) return std::nullopt;
  const QString folder =
      plan_render_support::output_folder(output_folder, QStringLiteral("计划群发图片计划"));
  const QString path = QDir(folder).filePath(plan_card_file_name(input));
  // A ready file is returned without drawing, so any further input the card comes to show must
  // also enter the digest in plan_card_file_name, or an earlier picture would be reused.
  if (plan_render_support::cached_image_ready(path)) return path;
  plan_render_support::save_png(render_plan_image_card(input), path,
                                card_text("图片计划卡片保存失败："));
  return path;
}

}  // namespace plan_image_card
