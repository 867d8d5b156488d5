#pragma once

#include "common/取消令牌.h"
#include "网络数据平台/candidate_source_result.h"

#include <QString>
#include <QStringList>

// Read-only checks of official and public rule sources: what a source shows
// for a draw (a chain block, a transfer, a Keno draw, a market candle), never
// written as a draw record. A passing check only qualifies a candidate.

class CandidateSourceValidator {
 public:
  static constexpr const char* OPAP_KINO_URL =
      "https://api.opap.gr/draws/v3.0/1100/last-result-and-active";
  static constexpr const char* TAIWAN_BINGO_URL =
      "https://www.taiwanlottery.com/lotto/result/bingo_bingo/";
  static constexpr const char* PLAYNOW_KENO_URL = "https://www.playnow.com/keno/";
  static constexpr const char* GEORGIA_KENO_URL =
      "https://www.galottery.com/en-us/winning-numbers.html";
  static constexpr const char* BINANCE_KLINE_URL = "https://api.binance.com/api/v3/klines";
  static constexpr const char* TRONGRID_FULL_NODE_URL = "https://api.trongrid.io";
  static constexpr const char* TRONSCAN_TRX_TRANSFER_URL =
      "https://apilist.tronscanapi.com/api/transfer/trx";
  static constexpr const char* HASH_FFC_FROM_ADDRESS = "TBmt24hSg3UHL5wGRPy2qrHqb3ALUT3qPY";
  static constexpr const char* HASH_FFC_TO_ADDRESS = "TMTpXcAenHsWiUuthDiamTHVKA19c8ND5x";
  static constexpr const char* USER_AGENT =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/124.0.0.0 Safari/537.36 VelquaCandidateSourceValidator/1.0";
  static const QStringList& HASH_TRANSFER_CODES();
  static const QStringList& BNB_CHAIN_RPC_URLS();
  static const QStringList& TRON_FULL_NODE_URLS();

  // The outside addresses; tests point them at loopback fakes. Addresses
  // from the environment still come first in the pools.
  struct 来源地址 {
    QString opap_kino = QString::fromLatin1(OPAP_KINO_URL);
    QString taiwan_bingo = QString::fromLatin1(TAIWAN_BINGO_URL);
    QString playnow_keno = QString::fromLatin1(PLAYNOW_KENO_URL);
    QString georgia_keno = QString::fromLatin1(GEORGIA_KENO_URL);
    QString binance_kline = QString::fromLatin1(BINANCE_KLINE_URL);
    QString tronscan_transfer = QString::fromLatin1(TRONSCAN_TRX_TRANSFER_URL);
    QStringList tron_full_nodes = TRON_FULL_NODE_URLS();
    QStringList bnb_rpc = BNB_CHAIN_RPC_URLS();
  };

  struct Settings {
    double timeout_seconds = 20.0;  // at least 1
    QString ethereum_rpc_url;       // empty: VELQUA_ETHEREUM_RPC_URL
    bool tron_recent_batch_only = false;
    来源地址 endpoints{};
  };

  explicit CandidateSourceValidator(double timeout_seconds = 20.0, QString ethereum_rpc_url = {},
                                    bool tron_recent_batch_only = false);
  explicit CandidateSourceValidator(Settings settings);

  // The first TRON block at or after second 03 of the draw minute; the latest
  // block without a target. Raises 候选来源验收错误 (or 任务已取消).
  CandidateSourceValidationResult validate_tron_block(
      const QString& lottery_code, const QString& target_open_time = {},
      const QString& target_issue = {}, const 取消令牌& token = 取消令牌::永不取消()) const;
  // The block of the hash series' fixed A-to-B TRX transfer of the draw.
  CandidateSourceValidationResult validate_tron_fixed_transfer(
      const QString& lottery_code, const QString& target_open_time = {},
      const QString& target_issue = {}, const 取消令牌& token = 取消令牌::永不取消()) const;

  // Chooses the check by code; never raises (but for cancellation): every
  // error becomes a verdict.
  CandidateSourceValidationResult validate_source(
      const QString& lottery_code, const QString& source_name = {},
      const 取消令牌& token = 取消令牌::永不取消()) const;
  CandidateSourceValidationResult validate_bnb_chain(
      const QString& lottery_code, const QString& target_open_time = {},
      const QString& target_issue = {}, const 取消令牌& token = 取消令牌::永不取消()) const;
  CandidateSourceValidationResult validate_ethereum_block(
      const QString& lottery_code, const 取消令牌& token = 取消令牌::永不取消()) const;
  CandidateSourceValidationResult validate_opap_kino(
      const QString& lottery_code, const 取消令牌& token = 取消令牌::永不取消()) const;
  CandidateSourceValidationResult validate_binance_kline(
      const QString& lottery_code, const 取消令牌& token = 取消令牌::永不取消()) const;
  CandidateSourceValidationResult validate_page_candidate(
      const QString& lottery_code, const QString& source_name, const QString& url,
      const QString& expected_keyword, const 取消令牌& token = 取消令牌::永不取消()) const;

  const Settings& settings() const { return m_settings; }
  QString ethereum_rpc_url() const;
  // Environment addresses first, then the configured ones; trailing "/"
  // removed, empty and repeated ones dropped.
  QStringList tron_pool() const;
  QStringList bnb_pool() const;

 private:
  Settings m_settings;
};
