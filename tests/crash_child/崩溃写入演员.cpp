#include "崩溃写入演员.h"

namespace 崩溃写入 {

namespace {

标准开奖记录 记录(const QString& code, int issue, const QString& numbers) {
  return 标准开奖记录(code, QString::number(issue), numbers, QString(),
                      QStringLiteral("中央数据服务"));
}

}  // namespace

std::vector<标准开奖记录> 批量(int k) {
  std::vector<标准开奖记录> records;
  for (int i = 1; i <= 批量条数; ++i) {
    records.push_back(记录(批量彩种, k * 批量条数 + i, QStringLiteral("1,2,3,4,5")));
  }
  return records;
}

QString 替换号码(int k) {
  QStringList digits;
  for (QChar c : QStringLiteral("%1").arg(k % 100000, 5, 10, QLatin1Char('0'))) {
    digits << QString(c);
  }
  return digits.join(QLatin1Char(','));
}

std::vector<标准开奖记录> 替换窗口(int k) {
  std::vector<标准开奖记录> records;
  for (int i = 1; i <= 替换窗口条数; ++i) {
    records.push_back(记录(替换彩种, i, 替换号码(k)));
  }
  return records;
}

软件设置 设置(int k) {
  软件设置 value;
  value.开奖自定义音频路径 = QStringLiteral("/music/%1.wav").arg(k);
  value.开奖提示音开启 = k % 2 == 0;
  return value;
}

趋势K线参数配置 K线设置(int k) {
  趋势K线参数配置 value = 获取默认趋势K线参数配置();
  value.SAR.颜色 = QStringLiteral("#%1").arg(k % 0xFFFFFF, 6, 16, QLatin1Char('0'));
  value.MACD.启用 = k % 2 == 0;
  return value;
}

QString 方案编号(int k) { return QStringLiteral("%1").arg(k, 32, 16, QLatin1Char('0')); }

betting_scheme::BettingScheme 方案(int k) {
  betting_scheme::BettingScheme scheme;
  scheme.scheme_id = 方案编号(k);
  scheme.scheme_name = QStringLiteral("方案%1").arg(k);
  scheme.created_at = QStringLiteral("2026-01-01T00:00:00.000000");
  scheme.max_capital = Decimal::parse(QStringLiteral("%1.0").arg(k));
  return scheme;
}

QString 共享方案名称(int k) { return QStringLiteral("第%1次").arg(k); }

nlohmann::ordered_json 策略倍数(int k) { return nlohmann::ordered_json{1, k + 1}; }

QString 投注记录编号(int k) { return QStringLiteral("crash%1").arg(k, 7, 10, QLatin1Char('0')); }

betting_engine_records::BetRecord 投注记录(int k) {
  betting_engine_records::BetRecord record;
  record.record_id = 投注记录编号(k);
  record.scheme_id = QStringLiteral("crash");
  record.issue_number = QString::number(20261216000LL + k);
  record.bet_amount = Decimal(k % 7 + 1);
  record.draw_status =
      k % 2 == 0 ? betting_engine_records::DrawStatus::中 : betting_engine_records::DrawStatus::挂;
  QStringList numbers;
  const int count = k % 5 == 0 ? 300 : 3;
  for (int i = 0; i < count; ++i)
    numbers << QStringLiteral("%1").arg((k + i) % 1000, 3, 10, QLatin1Char('0'));
  record.bet_content = numbers.join(QLatin1Char(' '));
  record.bet_count = count;
  return record;
}

外接取号内容 外接取号(int k) {
  QStringList numbers;
  for (int i = 0; i < 1 + k % 4; ++i)
    numbers << QStringLiteral("%1").arg((k * 7 + i) % 1000, 3, 10, QLatin1Char('0'));
  标准计划单 plan;
  plan.计划编号 = QStringLiteral("JH-%1").arg(k);
  return 生成外接取号内容(plan, numbers,
                          {{"计划编号", plan.计划编号.toStdString()},
                           {"外接取号文本", numbers.join(QLatin1Char(' ')).toStdString()}});
}

mass_send_records::MassSendRecord 群发记录(int k) {
  mass_send_records::MassSendRecord record;
  record.record_id = QStringLiteral("crash-record-%1").arg(k);
  record.plan_id = QStringLiteral("P%1").arg(k);
  record.target_chat_id = QStringLiteral("-100200");
  record.content_preview = QStringLiteral("第%1期 计划内容").arg(k);
  record.status = k % 3 == 0 ? mass_send_records::RecordStatus::Failed
                             : mass_send_records::RecordStatus::Success;
  record.error_message = k % 3 == 0 ? QStringLiteral("连接 SafeW 超时，请稍后重试。") : QString();
  return record;
}

mass_send_records::SafeWChannelConfig 群发配置(int k) {
  mass_send_records::SafeWChannelConfig config;
  config.bot_token = QStringLiteral("crash-token-%1").arg(k);
  config.target_chat_id = QStringLiteral("-100200");
  config.interval_ms = 100 + k;
  return config;
}

mass_send_records::MassSendQueueItem 群发队列项(int k) {
  mass_send_records::MassSendQueueItem item;
  item.queue_id = QStringLiteral("crash-queue-%1").arg(k);
  item.channel = QStringLiteral("safew");
  item.plan_id = QStringLiteral("Q%1").arg(k);
  item.target_chat_id = QStringLiteral("-100200");
  item.content = QStringLiteral("第%1期 计划内容").arg(k);
  item.content_digest = mass_send_records::build_content_digest(item.content);
  return item;
}

int 群发队列序号(const QString& queue_id) {
  return queue_id.mid(QStringLiteral("crash-queue-").size()).toInt();
}

}  // namespace 崩溃写入
