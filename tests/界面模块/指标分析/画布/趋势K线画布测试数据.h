#pragma once

#include "界面模块/指标分析/画布/趋势K线画布.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTest>
#include <QTextItem>

#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace 画布测试 {

// An omission series: the count of draws since the digit last came, one bar
// per draw, oldest first; a hit every `平均周期` draws on average.
inline 彩票K线列表 遗漏K线(int 数量, unsigned seed = 7, int 平均周期 = 10,
                           const QString& 指标 = QStringLiteral("号码遗漏")) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> draw(0, 平均周期 - 1);
  彩票K线列表 lines;
  lines.reserve(static_cast<std::size_t>(数量));
  double previous = 0.0;
  double miss = 0.0;
  for (int i = 0; i < 数量; ++i) {
    miss = draw(random) == 0 ? 0.0 : miss + 1;
    彩票K线 line;
    line.issue = QStringLiteral("2026%1").arg(i, 6, 10, QChar(u'0'));
    line.timestamp = line.issue;
    line.lottery_code = QStringLiteral("trx_ffc");
    line.metric_name = 指标;
    line.numbers = QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(i % 10)
                       .arg((i * 3) % 10)
                       .arg((i * 7) % 10)
                       .arg((i + 4) % 10)
                       .arg((i * 9) % 10);
    line.value = miss;
    line.open = i == 0 ? miss : previous;
    line.close = miss;
    line.high = std::max(line.open, line.close);
    line.low = std::min(line.open, line.close);
    previous = miss;
    lines.push_back(std::move(line));
  }
  return lines;
}

inline std::shared_ptr<画布K线组> 数字组(int 图数, int 数量) {
  auto group = std::make_shared<画布K线组>();
  for (int i = 0; i < 图数; ++i)
    group->设置(图表标签(i), 遗漏K线(数量, 100 + static_cast<unsigned>(i)));
  return group;
}

// The defaults, without reading any settings file.
inline std::shared_ptr<趋势K线参数配置> 默认配置() {
  return std::make_shared<趋势K线参数配置>(获取默认趋势K线参数配置());
}

// Asks for the current view to be prepared and lets the event loop run until
// its caches arrived (at once for a small view of painted data).
inline bool 等待画面(号码K线宫格图& canvas) {
  canvas.预备画面();
  return QTest::qWaitFor([&] { return canvas.画面已就绪(); }, 60000);
}

// A paint device that keeps the texts painted on it and where their
// baselines start, in device coordinates: what a user reads off the canvas.
class 文字记录设备 : public QPaintDevice {
 public:
  struct 文字 {
    QString 文本;
    QPointF 位置;
  };
  explicit 文字记录设备(QSize size) : m_size(size) {}
  QPaintEngine* paintEngine() const override { return &m_engine; }
  const std::vector<文字>& 文字列表() const { return m_engine.texts; }
  // The first text starting with `prefix`, or none.
  std::optional<文字> 查找(const QString& prefix) const {
    for (const auto& text : m_engine.texts)
      if (text.文本.startsWith(prefix)) return text;
    return std::nullopt;
  }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return m_size.width();
      case PdmHeight:
        return m_size.height();
      case PdmWidthMM:
        return m_size.width() * 254 / 960;
      case PdmHeightMM:
        return m_size.height() * 254 / 960;
      case PdmNumColors:
        return 0;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default:
        return 0;
    }
  }

 private:
  struct 引擎 : QPaintEngine {
    引擎() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override { joinable = false; }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { joinable = false; }
    void drawRects(const QRectF*, int) override { joinable = false; }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    // One line of mixed scripts arrives as several items, one per font:
    // consecutive items on one baseline are one text again.
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      const QPointF at = painter()->transform().map(p);
      if (joinable && !texts.empty() && std::abs(texts.back().位置.y() - at.y()) < 0.01 &&
          at.x() >= texts.back().位置.x()) {
        texts.back().文本 += item.text();
      } else {
        texts.push_back({item.text(), at});
      }
      joinable = true;
    }
    Type type() const override { return QPaintEngine::User; }
    std::vector<文字> texts;
    bool joinable = false;
  };
  QSize m_size;
  mutable 引擎 m_engine;
};

}  // namespace 画布测试
