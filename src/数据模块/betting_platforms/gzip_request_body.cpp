#include "数据模块/betting_platforms/gzip_request_body.h"

#include <zlib.h>

#include <stdexcept>

QByteArray gzip_request_body(const QByteArray& body) {
  z_stream stream{};
  // 15 + 16: a gzip wrapper; zlib writes modification time 0 without a header of ours.
  // The fastest level: a large order's numbers come out within a percent of
  // the default's size in a quarter of its time, and the order is waiting.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip: deflateInit2 failed");
  }
  QByteArray out;
  out.resize(qsizetype(deflateBound(&stream, uLong(body.size()))));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  stream.avail_in = uInt(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int status = deflate(&stream, Z_FINISH);
  const auto written = qsizetype(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) {
    throw std::runtime_error("gzip: deflate did not finish");
  }
  out.resize(written);
  return out;
}
