/*
 * Reads and writes single options by key. Every operation opens its own QSettings through open(),
 * and each change is synced before the call returns, so nothing is held open between calls.
 */
#include "界面模块/智能投注/智能投注设置.h"

#include <QSettings>

#include <algorithm>

SmartBettingSettings::SmartBettingSettings(QString file) : m_file(std::move(file)) {}

std::unique_ptr<QSettings> SmartBettingSettings::open() const {
  if (!m_file.isEmpty()) return std::make_unique<QSettings>(m_file, QSettings::IniFormat);
  return std::make_unique<QSettings>(组织, 应用);
}

// Parsed as a whole number after trimming: "1200.5" or an empty text gives 50000, while "-5"
// parses and is clamped to 0, and "2000000000" to 999999999. A stored 0 stays 0 and does not turn
// into the default.
std::int64_t SmartBettingSettings::解析整轮停投值(const QVariant& stored) {
  if (!stored.isValid() || stored.isNull()) return 整轮停投默认值;
  bool ok = false;
  const QString text = stored.toString().trimmed();
  const qlonglong value = text.toLongLong(&ok);
  if (!ok) return 整轮停投默认值;
  return std::clamp<std::int64_t>(value, 0, 整轮停投上限);
}

std::int64_t SmartBettingSettings::读取整轮停投(const QString& key) const {
  return 解析整轮停投值(open()->value(key));
}

void SmartBettingSettings::写入(const QString& key, std::int64_t value) const {
  auto settings = open();
  settings->setValue(key, static_cast<qlonglong>(value));
  settings->sync();
}

QString SmartBettingSettings::真实统计清零时间() const {
  return open()->value(REAL_EXECUTION_METRICS_CLEARED_AT_SETTING).toString().trimmed();
}

QVariant SmartBettingSettings::值(const QString& key, const QVariant& fallback) const {
  return open()->value(key, fallback);
}

void SmartBettingSettings::设置值(const QString& key, const QVariant& value) const {
  auto settings = open();
  settings->setValue(key, value);
  settings->sync();
}

void SmartBettingSettings::移除(const QString& key) const {
  auto settings = open();
  settings->remove(key);
  settings->sync();
}
