#pragma once

#include "数据模块/计划候选类型.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

// The fixed description of one kind of plan: its star levels, the candidate
// type of its labels, default output counts and the user texts. The table is
// built into the program; plans and betting schemes refer to a template by
// its id.
struct 计划玩法模板 {
  QString 模板编号;
  QString 名称;
  QString 分类;
  std::vector<int> 允许星级列表;
  std::map<int, int> 默认输出注数;
  QString 号码格式;
  QString 候选类型;
  QString 命中规则;
  QString 返奖统计规则;
  QString 说明;
  bool 是否趋势模板 = false;
  int 排序 = 100;

  // The value of 候选类型; nothing for a word no template uses.
  std::optional<计划候选类型> 候选种类() const { return 解析计划候选类型(候选类型); }
  bool 支持星级(int star) const;
  // The default count for the star level, 1 without an entry, limited to the
  // pool size and never below 1.
  int 取默认输出注数(int star, long long total_candidates) const;

  bool operator==(const 计划玩法模板&) const = default;
};

// All templates in display order.
const std::vector<计划玩法模板>& 获取全部计划玩法模板();
std::vector<计划玩法模板> 获取星级可用模板列表(int star);
// By id, name or alias ("胆码计划" resolves by star); a star level the
// template does not support gives none, as an unknown name does.
std::optional<计划玩法模板> 查找计划玩法模板(const QString& name_or_id,
                                             std::optional<int> star = std::nullopt);
// "定位胆码" (blanks around allowed): the id plans saved by older versions
// carry for the "定位胆胆码" template.
bool 是旧定位胆模板编号(const QString& template_id);
