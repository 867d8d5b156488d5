#include "界面模块/计划追号/plan_render_support.h"

#include "runtime_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>

namespace plan_render_support_cpp {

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
  std::stable_partition(registered.begin(), registered.end(),
                        [](const QString& name) { return name.endsWith(QLatin1String(" SC")); });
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

}  // namespace plan_render_support_cpp

namespace plan_render_support {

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

QString short_digest(const QStringList& parts) {
  const QByteArray digest =
      QCryptographicHash::hash(parts.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha1);
  return QString::fromLatin1(digest.toHex().left(12));
}

QString output_folder(const QString& folder, const QString& cache_name) {
  const QString chosen = folder.trimmed().isEmpty()
                             ? QDir(runtime_paths::get_runtime_cache_dir()).filePath(cache_name)
                             : folder.trimmed();
  QDir().mkpath(chosen);
  return chosen;
}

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
  if (!file.open(QIODevice::WriteOnly) || !opaque.save(&file, "PNG", 80) || !file.commit()) {
    file.cancelWriting();
    throw PlanRenderError(failure_prefix + path);
  }
}

}  // namespace plan_render_support
