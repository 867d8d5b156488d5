/*
 * Draws a burst of fading sparks with a status line while a warm-up function runs, then hands over
 * and closes. Two repeating timers drive it: one adds particles around the centre, the other moves
 * them and deletes the faded ones. Both work on m_particles, which lists the particles that are in
 * the scene. A zero-delay single shot starts the warm-up, and a second one ends the splash after
 * 显示毫秒.
 */
#include "界面模块/启动动画/启动动画.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <numbers>

const std::vector<QColor>& Particle::颜色表() {
  static const std::vector<QColor> colors = {
      QColor("#4db3ff"), QColor("#ff7f8b"), QColor("#ffb366"), QColor("#7fd6c4"),
      QColor("#ff99cc"), QColor("#99ccff"), QColor("#ffcc99"), QColor("#99ffcc")};
  return colors;
}

Particle::Particle(int size_, QColor color_, double speed_, double angle_, double fade_speed_)
    : size(size_), color(color_), speed(speed_), angle(angle_), fade_speed(fade_speed_) {}

// The index distribution includes its upper bound, hence size() - 1: eight colours give 0 to 7.
// The order in which the arguments draw from the generator is unspecified, so a fixed seed need
// not give the same particle on every compiler.
Particle::Particle(std::mt19937& random)
    : Particle(std::uniform_int_distribution<int>(3, 8)(random),
               颜色表()[std::uniform_int_distribution<std::size_t>(0, 颜色表().size() - 1)(random)],
               std::uniform_real_distribution<double>(2.0, 4.0)(random),
               std::uniform_real_distribution<double>(0.0, 2.0 * std::numbers::pi)(random),
               std::uniform_real_distribution<double>(0.02, 0.04)(random)) {}

// Opacity starts at 1.0, so a random particle lasts about 25 ticks at fade speed 0.04 and 50 at
// 0.02. At speed 4.0 the longest flight is about 200 units, half the scene's width.
bool Particle::update_position() {
  moveBy(std::cos(angle) * speed, std::sin(angle) * speed);
  opacity_value -= fade_speed;
  setOpacity(std::max(0.0, opacity_value));
  return opacity_value > 0.0;
}

// Centred on the item's origin, so the item's position is the spark's centre; size 5 spans -2.5 to
// 2.5.
QRectF Particle::boundingRect() const { return QRectF(-size / 2.0, -size / 2.0, size, size); }

void Particle::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(color);
  painter->drawEllipse(boundingRect());
}

SplashAnimation::SplashAnimation(结束动作 结束时, 预热函数 预热, QWidget* parent)
    : QGraphicsView(parent),
      m_on_finished(std::move(结束时)),
      m_warm_up(std::move(预热)),
      m_random(std::random_device{}()) {
  setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
  setStyleSheet(QStringLiteral("background: black; border: none;"));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setRenderHint(QPainter::Antialiasing);
  setFixedSize(scene_size, scene_size);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move((area.width() - scene_size) / 2, (area.height() - scene_size) / 2);
  }
  auto* scene = new QGraphicsScene(this);
  // Puts the origin in the middle of the square (-200 to 200), so particles can start near (0, 0).
  scene->setSceneRect(-scene_size / 2, -scene_size / 2, scene_size, scene_size);
  scene->addRect(scene->sceneRect(), Qt::NoPen, Qt::black);
  setScene(scene);

  m_text = scene->addSimpleText(QStringLiteral("初始化系统配置..."));
  m_text->setBrush(QColor("#7fd6c4"));
  QFont font(QStringLiteral("Microsoft YaHei"));
  font.setPointSize(12);
  m_text->setFont(font);
  // Called with the unchanged text to place it: the width used for centring is only right once the
  // font is set.
  更新说明文字(m_text->text());

  m_move_timer = new QTimer(this);
  connect(m_move_timer, &QTimer::timeout, this, &SplashAnimation::update_particles);
  m_move_timer->start(16);
  m_spawn_timer = new QTimer(this);
  connect(m_spawn_timer, &QTimer::timeout, this, &SplashAnimation::spawn_particles);
  m_spawn_timer->start(30);

  // Waits for the event loop, so the constructor has returned before the warm-up runs.
  QTimer::singleShot(0, this, [this] {
    if (m_warm_up) {
      m_warm_up([this](const QString& text) { 更新说明文字(text); });
    }
  });
  QTimer::singleShot(显示毫秒, this, &SplashAnimation::animation_finished);
}

SplashAnimation::~SplashAnimation() = default;

void SplashAnimation::更新说明文字(const QString& 文本) {
  m_text->setText(文本);
  m_text->setPos(-m_text->boundingRect().width() / 2.0, scene_size / 4.0);
}

void SplashAnimation::spawn_particles() {
  std::uniform_real_distribution<double> offset(-10.0, 10.0);
  for (int i = 0; i < 8; ++i) {
    auto* particle = new Particle(m_random);
    particle->setPos(offset(m_random), offset(m_random));
    scene()->addItem(particle);
    m_particles.push_back(particle);
  }
}

void SplashAnimation::update_particles() {
  // Survivors go to a new list, so nothing is erased from m_particles while it is being walked.
  std::vector<Particle*> alive;
  alive.reserve(m_particles.size());
  for (Particle* particle : m_particles) {
    if (particle->update_position()) {
      alive.push_back(particle);
    } else {
      scene()->removeItem(particle);
      delete particle;
    }
  }
  m_particles.swap(alive);
}

void SplashAnimation::animation_finished() {
  // The hand-over comes before close(): by default Qt quits once the last visible window has
  // closed.
  if (m_on_finished) {
    m_on_finished();
  }
  m_move_timer->stop();
  m_spawn_timer->stop();
  for (Particle* particle : m_particles) {
    scene()->removeItem(particle);
    delete particle;
  }
  m_particles.clear();
  close();
}

void SplashAnimation::resizeEvent(QResizeEvent* event) {
  setSceneRect(scene()->sceneRect());
  QGraphicsView::resizeEvent(event);
}
