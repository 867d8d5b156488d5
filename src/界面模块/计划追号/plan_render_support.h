#pragma once

#include "common/错误类型.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// What the plan image card and the K-line snapshot share: the one font
// family of the process, the cache file names and the PNG save. Qt Gui only.
namespace plan_render_support {

// The save failures of both images: their own finished sentence.
class PlanRenderError : public 无效值错误 {
 public:
  using 无效值错误::无效值错误;
};

// Chosen once per process (Chinese font files registered first when Qt
// knows none of the usual families); later calls return the same family.
// `fallback` is used when Qt knows no family at all.
QString font_family(const QString& fallback = {});
// A font of that family in points with the given weight (100 to 900).
QFont font(int points, int weight);

// One line of text kept inside `box`: the font steps down from `points`
// (to `smallest`) until the glyphs themselves fit, at the smallest size the
// text is elided with "…"; the glyphs are centred vertically, so no stroke
// (a descender, an accent) is cut at the box's edge. Left-aligned.
void draw_line_in_box(QPainter& painter, const QRectF& box, const QString& text, int points,
                      int weight, const QColor& colour, int smallest = 10);
// Word-wrapped text from the top left of `box`, the font stepping down the
// same way until every line fits; at the smallest size the text is cut at
// the last line that fits and elided there.
void draw_wrapped_in_box(QPainter& painter, const QRectF& box, const QString& text, int points,
                         int weight, const QColor& colour, int smallest = 10);

// A file name part from outside text: every character outside
// [0-9A-Za-z_-] becomes "_", at most 40 characters, "unknown" when empty,
// so no name can leave its folder.
QString safe_file_part(const QString& text);
// The first 12 lower-case hex digits of the SHA-1 of the parts joined by "|".
QString short_digest(const QStringList& parts);

// The folder under the runtime cache (created when missing), or `folder`.
QString output_folder(const QString& folder, const QString& cache_name);
// A non-empty file of that name: a finished image a crash cannot have cut,
// since images only appear there by a rename.
bool cached_image_ready(const QString& path);
// Writes the PNG through a temporary file in the same folder that replaces
// the target; fails with PlanRenderError(`failure_prefix` + path).
void save_png(const QImage& image, const QString& path, const QString& failure_prefix);

}  // namespace plan_render_support
