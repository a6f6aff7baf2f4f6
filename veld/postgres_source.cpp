// A PostgreSQL table as a data source, read with libpq: the connection
// URI as libpq takes it (table=NAME is veld's own and taken out first),
// the rows streamed by COPY, in primary-key order.
#include <memory>

#include "veld/data_source.h"
#include "veld/loaded_libraries.h"

namespace veld {

namespace {

class Connection {
 public:
  Connection(const std::string& uri, const std::string& secret) : secret_(secret) {
    conn_ = Pq().PQconnectdb(uri.c_str());
    try {
      if (!conn_ || Pq().PQstatus(conn_) != CONNECTION_OK) Fail();
      Pq().PQsetClientEncoding(conn_, "UTF8");
      Exec("SET DateStyle TO ISO, YMD");
      // A scan joins one that runs already where it is: rows of a table
      // without a key would start anywhere.
      Exec("SET synchronize_seqscans TO off");
    } catch (const SourceError&) {
      Pq().PQfinish(conn_);  // no destructor runs for it
      throw;
    }
  }
  ~Connection() {
    if (copied_) Pq().PQfreemem(copied_);
    Pq().PQfinish(conn_);
  }

  // libpq's message without the password, should it ever hold it.
  [[noreturn]] void Fail() const {
    std::string why = conn_ ? Pq().PQerrorMessage(conn_) : "out of memory";
    if (!secret_.empty())
      for (size_t at = why.find(secret_); at != std::string::npos; at = why.find(secret_, at))
        why.replace(at, secret_.size(), "***");
    throw SourceError(why);
  }

  using Result = std::unique_ptr<PGresult, decltype(Pq().PQclear)>;
  Result Exec(const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    Result r(Pq().PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0),
             Pq().PQclear);
    ExecStatusType st = Pq().PQresultStatus(r.get());
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail();
    return r;
  }
  // COPY ... TO STDOUT begun: its rows follow.
  void StartCopy(const std::string& sql) {
    Result r(Pq().PQexec(conn_, sql.c_str()), Pq().PQclear);
    if (Pq().PQresultStatus(r.get()) != PGRES_COPY_OUT) Fail();
  }
  // The next row of the COPY in *row (valid until the next call); false
  // at its end.
  bool CopyRow(std::string_view* row) {
    if (copied_) Pq().PQfreemem(copied_);
    copied_ = nullptr;
    int n = Pq().PQgetCopyData(conn_, &copied_, 0);
    if (n >= 0) {
      *row = std::string_view(copied_, static_cast<size_t>(n));
      return true;
    }
    if (n == -2) Fail();
    // The end: the COPY's own result says whether it went well.
    bool ok = true;
    while (PGresult* r = Pq().PQgetResult(conn_)) {
      ok = ok && Pq().PQresultStatus(r) == PGRES_COMMAND_OK;
      Pq().PQclear(r);
    }
    if (!ok) Fail();
    return false;
  }
  std::vector<std::string> Column(const std::string& sql, const std::vector<std::string>& params = {}) {
    Result r = Exec(sql, params);
    std::vector<std::string> out;
    for (int i = 0; i < Pq().PQntuples(r.get()); ++i) out.emplace_back(Pq().PQgetvalue(r.get(), i, 0));
    return out;
  }

 private:
  PGconn* conn_ = nullptr;
  std::string secret_;
  char* copied_ = nullptr;
};

// The rows come as COPY sends them, the way the dump tools read a table:
// the server writes them while they are printed.
class PostgresCursor : public RowCursor {
 public:
  PostgresCursor(std::unique_ptr<Connection> conn, std::string select, size_t columns)
      : conn_(std::move(conn)), copy_("COPY (" + select + ") TO STDOUT"), columns_(columns) {}
  bool NextRow() override {
    if (!started_) {
      conn_->StartCopy(copy_);
      started_ = true;
    }
    std::string_view row;
    if (ended_ || !conn_->CopyRow(&row)) {
      ended_ = true;
      return false;
    }
    Split(row);
    return true;
  }
  bool IsNull(int c) override { return null_[c]; }
  std::string_view Text(int c) override { return views_[c]; }
  void Restart() override {
    std::string_view row;
    while (started_ && !ended_ && conn_->CopyRow(&row)) {
    }
    started_ = ended_ = false;
  }

 private:
  // A row of COPY's text format: fields parted by tabs, \N for null,
  // backslash escapes for tabs, line ends and backslashes in values.
  void Split(std::string_view row) {
    if (!row.empty() && row.back() == '\n') row.remove_suffix(1);  // each row ends with one
    fields_.resize(columns_);
    views_.resize(columns_);
    null_.assign(columns_, true);
    for (size_t c = 0; c < columns_; ++c) {
      size_t tab = row.find('\t');
      std::string_view raw = row.substr(0, tab);
      row.remove_prefix(tab == std::string_view::npos ? row.size() : tab + 1);
      if (raw == "\\N") continue;
      null_[c] = false;
      // Most values hold no escape: they are read where COPY left them.
      if (raw.find('\\') == std::string_view::npos) {
        views_[c] = raw;
        continue;
      }
      std::string& out = fields_[c];
      out.clear();
      for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
          out += raw[i];
          continue;
        }
        char e = raw[++i];
        switch (e) {
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'v': out += '\v'; break;
          default: out += e; break;  // the text output never writes octal or hex escapes
        }
      }
      views_[c] = out;
    }
  }
  std::unique_ptr<Connection> conn_;
  std::string copy_;
  size_t columns_;
  bool started_ = false, ended_ = false;
  std::vector<std::string> fields_;  // values with escapes, decoded
  std::vector<std::string_view> views_;  // each value, in the row or in fields_
  std::vector<char> null_;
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
  for (int i = 0; i < Pq().PQntuples(cols.get()); ++i) {
    std::string column = Pq().PQgetvalue(cols.get(), i, 0);
    rows.shapes.push_back(ShapeOf(column, Pq().PQgetvalue(cols.get(), i, 1), std::atoi(Pq().PQgetvalue(cols.get(), i, 2))));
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
  // The count and the rows from one snapshot of the table.
  conn->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  rows.count = std::stol(conn->Column("SELECT count(*) FROM " + quoted).at(0));
  rows.cursor = std::make_unique<PostgresCursor>(std::move(conn), "SELECT " + list + " FROM " + quoted + order,
                                                 rows.shapes.size());
  return rows;
}

}  // namespace veld
