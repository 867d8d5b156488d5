/*
 * Rewrites the rows of records settled after a stop: settled reads the engine's record and writes
 * its row, and an id stays in m_awaiting for retry until its draw number is known.
 */
#include "界面模块/智能投注/智能投注停止后结算.h"

#include "数据模块/betting_engine.h"
#include "界面模块/智能投注/智能投注引擎宿主.h"
#include "界面模块/智能投注/智能投注页面上下文.h"

#include <optional>
#include <utility>

SmartBettingSettledAfterStop::SmartBettingSettledAfterStop(SmartBettingPageContext& page,
                                                           QObject* context, RowWriter write)
    : m_page(page), m_context(context), m_write(std::move(write)) {}

void SmartBettingSettledAfterStop::retry() {
  // Walks a copy, because settled inserts into m_awaiting and its answer can erase from it.
  const std::set<QString> waiting = m_awaiting;
  for (const QString& id : waiting) settled(id);
}

void SmartBettingSettledAfterStop::settled(const QString& id) {
  if (id.isEmpty() || m_completed.count(id) > 0) return;
  m_awaiting.insert(id);
  using Record = std::optional<betting_engine_records::BetRecord>;
  // Expires together with this object, so a late answer returns before it touches a member.
  std::weak_ptr<bool> alive = m_alive;
  m_page.引擎().读取<Record>(
      m_context,
      [id](BettingEngine& engine) -> Record {
        engine.note_detached_record_draw(id);
        for (const auto& record : engine.get_bet_records()) {
          if (record && record->record_id == id) return *record;
        }
        return std::nullopt;
      },
      [this, alive, id](Record record) {
        if (alive.expired()) return;
        // A record that no longer exists ends the waiting too, but is not marked completed.
        if (!record || !record->draw_number.isEmpty()) m_awaiting.erase(id);
        if (!record) return;
        if (!record->draw_number.isEmpty()) m_completed.insert(id);
        m_write(*record);
      });
}
