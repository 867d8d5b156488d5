#pragma once

#include <QByteArray>

// A request body compressed as one gzip member (RFC 1952) with the
// header's modification time 0, so the same body always gives the same bytes.
QByteArray gzip_request_body(const QByteArray& body);
