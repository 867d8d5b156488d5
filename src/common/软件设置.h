#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <utility>
#include <vector>

// The user's lasting choices in settings.json. Nothing is cached: every
// reader re-reads the file, so a change saved by a settings dialog is seen by
// the next read anywhere, the back-test child process included. Reading never
// fails; a missing or corrupt file gives the defaults.

// Weight name → weight, always in the order of VelquaAI权重名称列表 once normalised.
using VelquaAI权重映射 = std::vector<std::pair<QString, double>>;

inline const QString 关闭行为_直接退出 = QStringLiteral("直接退出");
inline const QString 关闭行为_隐藏到通知栏 = QStringLiteral("隐藏到通知栏");
inline const QString 开奖提示默认文案 = QStringLiteral("开奖啦，请查看最新结果。");

const QStringList& 开奖提示类型列表();  // "语音播报", "自定义音频"
const QStringList& 开奖语音风格列表();  // "成熟女声", "甜美女声", "清亮女声", "沉稳男声"
const QStringList& VelquaAI权重策略列表();      // "自动适配", "通用权重", "自定义权重"
const QStringList& VelquaAI历史融合模式列表();  // "灵敏", "均衡", "稳定"
const QStringList& VelquaAI权重名称列表();      // the ten weight names, fixed order

// Fresh copies of the built-in tables (each sums to 100).
VelquaAI权重映射 读取VelquaAI通用权重比例();
VelquaAI权重映射 读取VelquaAI分分彩建议权重比例();

// One record of the file; field order is the file's key order.
struct 软件设置 {
  bool 关闭按钮不再提示 = false;
  QString 关闭按钮记忆行为;  // "直接退出", "隐藏到通知栏" or "" (ask)
  bool 开奖提示音开启 = true;
  QString 开奖提示类型 = QStringLiteral("语音播报");
  QString 开奖语音风格 = QStringLiteral("甜美女声");
  QString 开奖自定义音频路径;
  QString 单式大底分隔符 = QStringLiteral(" ");
  QString VelquaAI权重策略 = QStringLiteral("自动适配");
  VelquaAI权重映射 VelquaAI自定义权重 = 读取VelquaAI通用权重比例();
  bool VelquaAI历史融合启用 = true;
  QString VelquaAI历史融合模式 = QStringLiteral("均衡");

  bool operator==(const 软件设置&) const = default;
};

// The file's JSON object: the eleven keys in order.
nlohmann::ordered_json 软件设置转字典(const 软件设置& 设置);
// The record from a parsed file: per-key defaults, strict booleans, normalised
// weights, validation. A value that is not an object gives the defaults.
软件设置 软件设置从字典(const nlohmann::ordered_json& 字典);

// Resets values outside their lists (close memory, alert type, voice style,
// strategy, fusion mode) and normalises the custom weights.
void 校验软件设置(软件设置& 设置);

QString 读取软件设置路径();
软件设置 读取软件设置();
// Validates the record in place and replaces the whole file through a
// temporary file. False (and a warning in the log) when it could not be written;
// the previous file is then untouched.
bool 保存软件设置(软件设置& 设置);

// Ten weights summing to 100 (6 decimals; the rounding remainder goes to the
// largest). Missing, unreadable, non-finite values take the fallback's value,
// negatives count as 0; an all-zero result falls back to the defaults, then to
// the general weights. Empty defaults mean the general weights. A source that
// is not an object counts as empty.
VelquaAI权重映射 规范化VelquaAI权重映射(const nlohmann::ordered_json& 权重映射,
                                        const VelquaAI权重映射& 默认权重 = {});
VelquaAI权重映射 规范化VelquaAI权重映射(const VelquaAI权重映射& 权重映射,
                                        const VelquaAI权重映射& 默认权重 = {});

// What recommendation caches compare to notice a change of weight settings.
struct VelquaAI权重设置签名 {
  QString 权重策略;
  std::vector<std::pair<QString, double>> 自定义权重;  // name order, 6 decimals
  bool 历史融合启用 = true;
  QString 历史融合模式;

  bool operator==(const VelquaAI权重设置签名&) const = default;
};
std::size_t qHash(const VelquaAI权重设置签名& 签名, std::size_t seed = 0);

VelquaAI权重设置签名 读取VelquaAI权重设置签名();

// The remembered close action when the question is switched off, else "" (ask).
QString 读取关闭确认记忆();
// Remembers an allowed action with do_not_prompt, otherwise clears the memory.
bool 保存关闭确认记忆(const QString& action, bool do_not_prompt);
bool 清除关闭确认记忆();
bool 是否开启开奖提示音();
// One space when the stored separator is empty.
QString 读取单式大底分隔符();

inline 软件设置 read_software_settings() { return 读取软件设置(); }
inline bool save_software_settings(软件设置& settings) { return 保存软件设置(settings); }
