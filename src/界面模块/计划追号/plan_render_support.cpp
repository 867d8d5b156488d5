/*
 * Gives the plan pictures a font, text drawing that fits a box, file names and PNG output. Both
 * drawing functions try sizes from the wanted one downwards and shorten the text at the smallest
 * size if none fits. Single lines are measured by painting them and looking at the pixels, wrapped
 * blocks by font metrics. The font family is chosen once per process and shared by all callers
 * under a mutex, and the remaining helpers keep no state.
 */
#include "界面模块/计划追号/plan_render_support.h"

#include "runtime_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMutex>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace plan_render_support_cpp {

// The first call does the search, and later calls return its result. The fallback is not stored:
// if no family was found, each caller gets its own.
QString family_once(const QString& fallback) {
  static QMutex mutex;
  static QString chosen;
  static bool done = false;
  const QMutexLocker locker(&mutex);
  if (done) return chosen.isEmpty() ? fallback : chosen;
  done = true;
  const QStringList known = QFontDatabase::families();
  const QStringList windows_families = {QStringLiteral("Microsoft YaHei UI"),
                                        QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei"),
                                        QStringLiteral("SimSun")};
  const bool any_known = std::any_of(windows_families.begin(), windows_families.end(),
                                     [&](const QString& name) { return known.contains(name); });
  // The families of the files registered here, simplified Chinese first:
  // they are why the files were registered.
  QStringList registered;
  // Font files are registered just when none of the listed Windows families is installed; paths
  // that do not exist are passed over.
  if (!any_known) {
    for (const char* file : {"C:\\Windows\\Fonts\\msyh.ttc", "C:\\Windows\\Fonts\\msyh.ttf",
                             "C:\\Windows\\Fonts\\simhei.ttf", "C:\\Windows\\Fonts\\simsun.ttc",
                             "/System/Library/Fonts/PingFang.ttc",
                             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                             "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc"}) {
      const QString path = QString::fromLatin1(file);
      if (!QFileInfo::exists(path)) continue;
      const int id = QFontDatabase::addApplicationFont(path);
      if (id >= 0) registered << QFontDatabase::applicationFontFamilies(id);
    }
  }
  // Names ending in " SC" move to the front and the rest keep their order: JP, KR, SC becomes SC,
  // JP, KR.
  std::stable_partition(registered.begin(), registered.end(),
                        [](const QString& name) { return name.endsWith(QLatin1String(" SC")); });
  // Queried again because the registration above may have added families that the first list
  // lacks.
  const QStringList families = QFontDatabase::families();
  for (const char* name : {"Microsoft YaHei UI", "Microsoft YaHei", "PingFang SC", "SimHei"}) {
    if (families.contains(QString::fromLatin1(name))) {
      chosen = QString::fromLatin1(name);
      return chosen;
    }
  }
  if (!registered.isEmpty()) {
    chosen = registered.front();
    return chosen;
  }
  if (!families.isEmpty()) chosen = families.front();
  return chosen.isEmpty() ? fallback : chosen;
}

// The pixels a line of text really paints, relative to its baseline origin:
// the font's outline metrics miss what hinting, smoothing and synthetic
// bold add, so the line is painted once and looked at.
QRect painted_ink(const QFont& f, const QString& text) {
  const QFontMetricsF metrics(f);
  // Room on each side catches ink that falls left of the origin or beyond the advance width, which
  // would otherwise be clipped and go unmeasured.
  const int pad = 8;
  const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text))) + 2 * pad;
  const int height = static_cast<int>(std::ceil(metrics.height())) + 2 * pad;
  const int baseline = pad + static_cast<int>(std::ceil(metrics.ascent()));
  // One byte per pixel holds the coverage, so the scan below can take any nonzero byte as ink.
  QImage canvas(std::max(1, width), std::max(1, height), QImage::Format_Alpha8);
  canvas.fill(0);
  {
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setFont(f);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(pad, baseline), text);
  }
  // The limits start inverted, so the first inked pixel sets all four. If right is still -1
  // afterwards, nothing was painted, as with blank text.
  int left = canvas.width();
  int right = -1;
  int top = canvas.height();
  int bottom = -1;
  for (int y = 0; y < canvas.height(); ++y) {
    const uchar* row = canvas.constScanLine(y);
    for (int x = 0; x < canvas.width(); ++x) {
      if (row[x] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Shifts canvas positions to the baseline origin. With the baseline at row 28, ink in rows 12 to
  // 30 gives top -16 and bottom 2.
  return QRect(QPoint(left - pad, top - baseline), QPoint(right - pad, bottom - baseline));
}

// A pixel of room on each side for the faintest smoothing.
constexpr int ink_margin = 1;

// QRect::right() is the last inked column, hence the + 1. Ink ending at column 97 needs a box 99
// wide, and ink 18 high needs one 20 high.
bool line_fits(const QRect& ink, const QSizeF& box) {
  return ink.right() + 1 + ink_margin <= box.width() &&
         ink.height() + 2 * ink_margin <= box.height();
}

// Shared by measuring and drawing, so that lines break in the same places in both.
constexpr int wrap_flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

bool block_fits(const QFont& f, const QString& text, const QSizeF& box) {
  // The height is practically unlimited, so only the width causes wrapping. The width is still
  // compared afterwards because a long word is not broken and can stick out.
  const QRectF used =
      QFontMetricsF(f).boundingRect(QRectF(0, 0, box.width(), 100000), wrap_flags, text);
  return used.width() <= box.width() && used.height() <= box.height();
}

}  // namespace plan_render_support_cpp

namespace plan_render_support {

// Falls back to the application's default font when neither the search nor the caller supplies a
// name.
QString font_family(const QString& fallback) {
  const QString family = plan_render_support_cpp::family_once(fallback);
  return family.isEmpty() ? QGuiApplication::font().family() : family;
}

QFont font(int points, int weight) {
  QFont value(font_family());
  value.setPointSize(points);
  value.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
  return value;
}

// The largest size that fits wins. The smallest size is measured beforehand, so the font and ink
// are set even if no size is accepted.
void draw_line_in_box(QPainter& painter, const QRectF& box, const QString& text, int points,
                      int weight, const QColor& colour, int smallest) {
  using namespace plan_render_support_cpp;
  QFont chosen = font(smallest, weight);
  QString shown = text;
  QRect ink = painted_ink(chosen, shown);
  bool fitted = false;
  for (int size = points; size >= smallest && !fitted; --size) {
    const QFont f = font(size, weight);
    const QRect measured = painted_ink(f, text);
    if (line_fits(measured, box.size())) {
      chosen = f;
      ink = measured;
      fitted = true;
    }
  }
  // Shortens in steps of 4 pixels, for example 100, 96, 92, and measures the painted result each
  // time, because elidedText works from metrics and not from real ink.
  for (int width = static_cast<int>(box.width()); !fitted && width > 0; width -= 4) {
    shown = QFontMetricsF(chosen).elidedText(text, Qt::ElideRight, width);
    ink = painted_ink(chosen, shown);
    fitted = line_fits(ink, box.size()) || shown.isEmpty();
  }
  // Whole pixels, so the line paints as it was measured.
  const int baseline = static_cast<int>(std::floor(box.top())) +
                       (static_cast<int>(box.height()) - ink.height()) / 2 - ink.top();
  // Ink that begins left of the origin pushes the origin right by the same amount, so it starts at
  // the box edge.
  const int left = static_cast<int>(std::floor(box.left())) + std::max(0, -ink.left());
  painter.setFont(chosen);
  painter.setPen(colour);
  painter.drawText(QPoint(left, baseline), shown);
}

void draw_wrapped_in_box(QPainter& painter, const QRectF& box, const QString& text, int points,
                         int weight, const QColor& colour, int smallest) {
  using namespace plan_render_support_cpp;
  QFont chosen = font(smallest, weight);
  QString shown = text;
  bool fitted = false;
  for (int size = points; size >= smallest && !fitted; --size) {
    if (const QFont f = font(size, weight); block_fits(f, text, box.size())) {
      chosen = f;
      fitted = true;
    }
  }
  // The ellipsis is tested with the text but added after it fits; otherwise the next chop would
  // remove the ellipsis instead of a character. If not even the ellipsis fits, nothing is drawn.
  while (!fitted && !shown.isEmpty()) {
    shown.chop(1);
    fitted = block_fits(chosen, shown + QChar(0x2026), box.size());
    if (fitted) shown += QChar(0x2026);
  }
  painter.setFont(chosen);
  painter.setPen(colour);
  painter.drawText(box, wrap_flags, shown);
}

// Keeps ASCII letters, digits, underscore and hyphen, up to 40 characters: "plan 7/甲" becomes
// "plan_7__". Different texts can give the same part, so it does not identify a plan by itself.
QString safe_file_part(const QString& text) {
  QString out;
  for (const QChar c : text.trimmed()) {
    const bool kept = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                      (c >= u'a' && c <= u'z') || c == u'_' || c == u'-';
    out += kept ? c : QChar(u'_');
    if (out.size() >= 40) break;
  }
  return out.isEmpty() ? QStringLiteral("unknown") : out;
}

// The order of the parts matters, since they are joined before hashing. Twelve hex digits are the
// first 6 bytes of the hash.
QString short_digest(const QStringList& parts) {
  const QByteArray digest =
      QCryptographicHash::hash(parts.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1);
  return QString::fromLatin1(digest.toHex().left(12));
}

// A blank folder selects cache_name below the runtime cache directory. The folder is created here,
// before anything is written to it.
QString output_folder(const QString& folder, const QString& cache_name) {
  const QString chosen = folder.trimmed().isEmpty()
                             ? QDir(runtime_paths::get_runtime_cache_dir()).filePath(cache_name)
                             : folder.trimmed();
  QDir().mkpath(chosen);
  return chosen;
}

// An empty file does not count as ready, so mere existence is not enough.
bool cached_image_ready(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() > 0;
}

void save_png(const QImage& image, const QString& path, const QString& failure_prefix) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // Both images are opaque: three channels, light compression, a fraction
  // of the default's encoding time for line art.
  const QImage opaque = image.convertToFormat(QImage::Format_RGB888);
  // The order matters: QSaveFile writes to a temporary file and replaces the target on commit, so
  // a failed open or encode leaves an existing picture untouched. Callers learn of a failure
  // through the exception.
  if (!file.open(QIODevice::WriteOnly) || !opaque.save(&file, "PNG", 80) || !file.commit()) {
    file.cancelWriting();
    throw PlanRenderError(failure_prefix + path);
  }
}

}  // namespace plan_render_support
