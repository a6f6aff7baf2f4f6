// A PostgreSQL table as a data source, read with libpq: the connection
// URI as libpq takes it (table=NAME is veld's own and taken out first),
// the rows through a cursor, a batch at a time, in primary-key order.
#include <libpq-fe.h>

#include <memory>

#include "veld/data_source.h"

namespace veld {

namespace {

constexpr int kBatch = 10000;

class Connection {
 public:
  Connection(const std::string& uri, const std::string& secret) : secret_(secret) {
    conn_ = PQconnectdb(uri.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) Fail();
    PQsetClientEncoding(conn_, "UTF8");
    Exec("SET DateStyle TO ISO, YMD");
  }
  ~Connection() { PQfinish(conn_); }

  // libpq's message without the password, should it ever hold it.
  [[noreturn]] void Fail() const {
    std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
    if (!secret_.empty())
      for (size_t at = why.find(secret_); at != std::string::npos; at = why.find(secret_, at))
        why.replace(at, secret_.size(), "***");
    throw SourceError(why);
  }

  using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
  Result Exec(const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0),
             &PQclear);
    ExecStatusType st = PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail();
    return r;
  }
  std::vector<std::string> Column(const std::string& sql, const std::vector<std::string>& params = {}) {
    Result r = Exec(sql, params);
    std::vector<std::string> out;
    for (int i = 0; i < PQntuples(r.get()); ++i) out.emplace_back(PQgetvalue(r.get(), i, 0));
    return out;
  }

 private:
  PGconn* conn_ = nullptr;
  std::string secret_;
};

class PostgresCursor : public RowCursor {
 public:
  PostgresCursor(std::unique_ptr<Connection> conn, std::string select)
      : conn_(std::move(conn)), select_(std::move(select)), batch_(nullptr, &PQclear) {
    conn_->Exec("BEGIN READ ONLY");
    Declare();
  }
  bool NextRow() override {
    if (++row_ < rows_) return true;
    if (ended_) return false;
    batch_ = conn_->Exec("FETCH FORWARD " + std::to_string(kBatch) + " FROM veld_rows");
    rows_ = PQntuples(batch_.get());
    row_ = 0;
    ended_ = rows_ < kBatch;
    return rows_ > 0;
  }
  bool IsNull(int c) override { return PQgetisnull(batch_.get(), row_, c); }
  std::string_view Text(int c) override {
    return std::string_view(PQgetvalue(batch_.get(), row_, c), static_cast<size_t>(PQgetlength(batch_.get(), row_, c)));
  }
  void Restart() override {
    conn_->Exec("CLOSE veld_rows");
    Declare();
  }

 private:
  void Declare() {
    conn_->Exec("DECLARE veld_rows NO SCROLL CURSOR FOR " + select_);
    batch_.reset();
    rows_ = row_ = 0;
    ended_ = false;
  }
  std::unique_ptr<Connection> conn_;
  std::string select_;
  Connection::Result batch_;
  int rows_ = 0, row_ = 0;
  bool ended_ = false;
};

// The password the URI holds, to be kept out of messages.
std::string PasswordOf(const std::string& uri) {
  size_t authority = uri.find("://") + 3;
  size_t end = uri.find_first_of("/?", authority);
  size_t at = uri.rfind('@', end == std::string::npos ? std::string::npos : end);
  size_t colon = uri.find(':', authority);
  if (at != std::string::npos && at >= authority && colon < at) return uri.substr(colon + 1, at - colon - 1);
  size_t p = uri.find("password=");
  if (p == std::string::npos) return "";
  size_t e = uri.find('&', p);
  return uri.substr(p + 9, e == std::string::npos ? std::string::npos : e - p - 9);
}

ColumnShape ShapeOf(const std::string& column, const std::string& type, int typmod) {
  ColumnShape c;
  ToGb2312(CodePage::kUtf8, column, &c.name);
  if (type == "int2" || type == "int4" || type == "int8" || type == "oid") {
    c.kind = ColumnShape::kNumber;
    c.decimals = 0;
  } else if (type == "numeric") {
    c.kind = ColumnShape::kNumber;
    if (typmod >= 4) {
      c.width = ((typmod - 4) >> 16) & 0xFFFF;
      c.decimals = (typmod - 4) & 0xFFFF;
    }
  } else if (type == "float4" || type == "float8") {
    c.kind = ColumnShape::kNumber;
  } else if (type == "varchar" || type == "bpchar") {
    if (typmod >= 4) c.width = typmod - 4;
  } else if (type == "date") {
    c.kind = ColumnShape::kDate;
  } else if (type == "bool") {
    c.kind = ColumnShape::kLogical;
  } else if (type == "timestamp" || type == "timestamptz") {
    c.kind = ColumnShape::kDateTime;
  } else if (type == "bytea") {
    throw SourceError("column " + column + " is bytea, which cannot be printed");
  }
  return c;
}

}  // namespace

OpenedRows OpenPostgres(const SourceName& name) {
  auto conn = std::make_unique<Connection>(name.path, PasswordOf(name.path));
  std::vector<std::string> tables = conn->Column(
      "SELECT CASE WHEN table_schema = 'public' THEN table_name ELSE table_schema || '.' || table_name END "
      "FROM information_schema.tables WHERE table_schema NOT IN ('pg_catalog', 'information_schema') ORDER BY 1");
  std::string table = name.part;
  if (table.empty()) {
    if (tables.size() != 1) throw SourceError("name the table with table=NAME in the URI; tables: " + Listed(tables));
    table = tables[0];
  }
  std::vector<std::string> relation = conn->Column("SELECT to_regclass($1)::oid::text", {table});
  if (relation.empty() || relation[0].empty()) throw SourceError("no table " + table + "; tables: " + Listed(tables));
  const std::string oid = relation[0];
  const std::string quoted = conn->Column("SELECT $1::oid::regclass::text", {oid}).at(0);

  Connection::Result cols = conn->Exec(
      "SELECT a.attname, t.typname, a.atttypmod FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
      "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
      {oid});
  OpenedRows rows;
  std::string list;
  for (int i = 0; i < PQntuples(cols.get()); ++i) {
    std::string column = PQgetvalue(cols.get(), i, 0);
    rows.shapes.push_back(ShapeOf(column, PQgetvalue(cols.get(), i, 1), std::atoi(PQgetvalue(cols.get(), i, 2))));
    list += (list.empty() ? "" : ", ") + conn->Column("SELECT quote_ident($1)", {column}).at(0);
  }
  if (list.empty()) throw SourceError("table " + table + " has no columns");
  std::vector<std::string> key = conn->Column(
      "SELECT quote_ident(a.attname) FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
      "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = $1::oid AND i.indisprimary "
      "ORDER BY array_position(i.indkey::int2[], a.attnum)",
      {oid});
  std::string order;
  for (const std::string& k : key) order += (order.empty() ? " ORDER BY " : ", ") + k;
  rows.count = std::stol(conn->Column("SELECT count(*) FROM " + quoted).at(0));
  rows.cursor = std::make_unique<PostgresCursor>(std::move(conn), "SELECT " + list + " FROM " + quoted + order);
  return rows;
}

}  // namespace veld
