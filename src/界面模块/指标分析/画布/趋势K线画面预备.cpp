#include "界面模块/指标分析/画布/趋势K线画面预备.h"

#include "界面模块/主题配置.h"

#include <QPainter>

趋势K线画面预备::趋势K线画面预备(QObject* 上下文, 趋势K线画布状态& 状态, 趋势K线画面& 画面,
                                 std::function<void()> 已到达)
    : m_state(状态), m_scene(画面), m_已到达(std::move(已到达)), m_tasks(上下文) {}

bool 趋势K线画面预备::已就绪(const QSize& 尺寸) const {
  const 趋势K线画面键 key = 生成画面键(m_state, 尺寸);
  if (m_ready && m_ready->键 == key && m_ready->指标代 == m_state._指标缓存.代() &&
      m_ready->几何代 == m_state._几何缓存.代())
    return true;
  const long long bars = m_scene.可见K线数(尺寸);
  if (bars == 0) return true;
  // The same data in another small view: its few windows are computed at once.
  return m_ready && m_ready->键.数据版本 == key.数据版本 && bars <= 趋势K线界面线程绘制上限;
}

void 趋势K线画面预备::预备(const QSize& 尺寸, const 画笔初值& 初值) {
  if (已就绪(尺寸)) return;
  趋势K线画面键 key = 生成画面键(m_state, 尺寸);
  if (m_preparing && *m_preparing == key && m_tasks.有任务(QStringLiteral("画面预备"))) return;
  m_preparing = key;
  // The copy is made here, on the GUI thread; the pool only reads the shared
  // group and writes the copy's own caches.
  std::shared_ptr<趋势K线画布状态> copy = m_state.绘制副本();
  const long long indicators = m_state._指标缓存.代();
  const long long texts = m_state._读数文本缓存.代();
  const long long shapes = m_state._几何缓存.代();
  m_tasks.启动(
      QStringLiteral("画面预备"),
      [copy, key = std::move(key), pen = 初值, indicators, texts, shapes](const 取消令牌& token) {
        趋势K线预备结果 result = 预备趋势K线画面(*copy, key, pen, token);
        result.指标代 = indicators;
        result.读数代 = texts;
        result.几何代 = shapes;
        return result;
      },
      [this](趋势K线预备结果 result) { 采用(std::move(result)); });
}

void 趋势K线画面预备::采用(趋势K线预备结果 result) {
  m_preparing.reset();
  // A table emptied since the paint began (new settings, a new title
  // context) takes nothing of it: its entries may answer for the old ones.
  if (result.键.数据版本 == m_state._数据版本) {
    if (result.指标代 == m_state._指标缓存.代()) m_state._指标缓存.并入(std::move(result.指标缓存));
    if (result.读数代 == m_state._读数文本缓存.代())
      m_state._读数文本缓存.并入(std::move(result.读数文本缓存));
    if (result.几何代 == m_state._几何缓存.代()) m_state._几何缓存.并入(std::move(result.几何缓存));
    if (result.指标代 == m_state._指标缓存.代() && result.几何代 == m_state._几何缓存.代())
      m_ready = 就绪状态{result.键, result.指标代, result.几何代};
  }
  后台释放(std::move(result));
  m_已到达();
}

void 趋势K线画面预备::绘制上一帧(QPainter& painter, const QSize& 尺寸) const {
  const auto& config = m_state.配置();
  painter.fillRect(QRect(QPoint(0, 0), 尺寸),
                   QColor(m_state.是K线图模式() ? config.K线图.底色 : 主题配置::背景色));
  if (!m_frame.isNull()) painter.drawImage(QPointF(0, 0), m_frame);
}

void 趋势K线画面预备::绘制(QPainter& painter, const QSize& 尺寸, qreal 像素比,
                           const 画笔初值& 初值) {
  if (!已就绪(尺寸)) {
    预备(尺寸, 初值);
    绘制上一帧(painter, 尺寸);
    return;
  }
  if (!m_ready || m_ready->键 != 生成画面键(m_state, 尺寸))
    m_ready = 就绪状态{生成画面键(m_state, 尺寸), 0, 0};
  // Drawn into a kept image first: it is what shows while the next data is
  // prepared.
  const QSize pixels = (QSizeF(尺寸) * 像素比).toSize();
  if (m_frame.size() != pixels || m_frame.devicePixelRatioF() != 像素比) {
    m_frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_frame.setDevicePixelRatio(像素比);
  }
  m_frame.fill(Qt::transparent);
  {
    QPainter frame(&m_frame);
    m_scene.绘制(frame, 尺寸, 初值);
  }
  painter.drawImage(QPointF(0, 0), m_frame);
  m_ready->指标代 = m_state._指标缓存.代();
  m_ready->几何代 = m_state._几何缓存.代();
}
