#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPointer>
#include <QString>

#include <functional>
#include <random>
#include <vector>

class QGraphicsSimpleTextItem;
class QTimer;

// One spark of the start-up animation: flies straight out and fades.
class Particle : public QGraphicsItem {
 public:
  // Draws its size, colour, speed, angle and fade speed from the generator.
  explicit Particle(std::mt19937& random);
  Particle(int size, QColor color, double speed, double angle, double fade_speed);

  static const std::vector<QColor>& 颜色表();

  int size;
  QColor color;
  double speed;
  double angle;
  double opacity_value = 1.0;
  double fade_speed;

  // One movement tick; false once the particle has faded out.
  bool update_position();

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// The three-second splash: particles burst from the centre of a black
// square while the hidden main window warms up; then it hands over to the
// window (the end action shows it) and closes. It knows no window type, so
// the splash stays below the main window.
class SplashAnimation : public QGraphicsView {
  Q_OBJECT

 public:
  static constexpr int scene_size = 400;
  static constexpr int 显示毫秒 = 3000;

  // The warm-up, given the status callback; absent when the window has none.
  using 预热函数 = std::function<void(std::function<void(const QString&)>)>;
  // Run once when the three seconds are up, before the splash closes.
  using 结束动作 = std::function<void()>;

  explicit SplashAnimation(结束动作 结束时, 预热函数 预热 = {}, QWidget* parent = nullptr);
  ~SplashAnimation() override;

  void 更新说明文字(const QString& 文本);
  void spawn_particles();
  void update_particles();
  void animation_finished();

  QGraphicsSimpleTextItem* 说明文字() const { return m_text; }
  const std::vector<Particle*>& particles() const { return m_particles; }
  QTimer* 移动定时器() const { return m_move_timer; }
  QTimer* 生成定时器() const { return m_spawn_timer; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  结束动作 m_on_finished;
  预热函数 m_warm_up;
  QGraphicsSimpleTextItem* m_text = nullptr;
  std::vector<Particle*> m_particles;
  QTimer* m_move_timer = nullptr;
  QTimer* m_spawn_timer = nullptr;
  std::mt19937 m_random;
};
using 启动动画 = SplashAnimation;
