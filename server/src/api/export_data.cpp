/*
 * Builds one account's data export as an in-memory ZIP. Each table in tables() becomes a CSV file,
 * the account's logo and profile picture are attached, and a README is added. readSnapshot reads
 * everything inside one read transaction, using tableCsv for each table and accountFiles for the
 * pictures. buildZip then adds those strings to a libzip archive backed by a memory buffer and
 * reads the finished bytes back. Each column's Kind decides how its value is written: user text
 * goes through csvCell, amounts and quantities through decimal, and times through
 * util::formatTimestamp.
 */
#include "api/export_data.h"

#include "util/time.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <vector>

namespace obr::api::exportdata {

namespace {

// How a column's value becomes a cell.
enum class Kind {
    // Only Text cells get the formula guard in csvCell. Numbers such as -500 are written as they
    // are.
    Text, // typed by a user: neutralised against formulas
    Integer, // ids and numbers, as stored
    Cents, // an amount: pesos with two decimals, "1500.50"
    Micros, // a quantity in millionths: "2", "2.5", "0.333333"
    Timestamp, // Unix seconds: "YYYY-MM-DD HH:MM:SS" in the business time zone
};

struct Column
{
    const char* header;
    const char* sql; // an expression over the table (aliased t); our own constant, never input
    Kind kind;
};

struct Table
{
    const char* file;
    const char* from; // FROM clause, with the account's rows picked by "t.user_id = ?"
    std::vector<Column> columns;
};

// Built once on the first call as a function-local static and shared by every export. The order of
// this list is the order in which the CSV files enter the archive.
const std::vector<Table>& tables()
{
    // Each FROM clause has exactly one placeholder, bound to the user id. cuenta.csv matches on
    // t.id because the users row is the account itself. The materiales and pagos joins also
    // require p.user_id = t.user_id, so a line can only pick up a quote of the same account.
    static const std::vector<Table> all = {
        {"cuenta.csv",
         "users t WHERE t.id = ?",
         {{"nombre", "t.name", Kind::Text},
          {"email", "t.email", Kind::Text},
          {"telefono", "t.phone", Kind::Text},
          {"ciudad", "t.city", Kind::Text},
          {"creada", "t.created_at", Kind::Timestamp}}},
        {"clientes.csv",
         "clientes t WHERE t.user_id = ? ORDER BY t.id",
         {{"id", "t.id", Kind::Integer},
          {"nombre", "t.nombre", Kind::Text},
          {"apellido", "t.apellido", Kind::Text},
          {"telefono", "t.telefono", Kind::Text},
          {"email", "t.email", Kind::Text},
          {"direccion", "t.direccion", Kind::Text},
          {"localidad", "t.localidad", Kind::Text},
          {"observaciones", "t.observaciones", Kind::Text},
          {"creado", "t.created_at", Kind::Timestamp},
          {"actualizado", "t.updated_at", Kind::Timestamp}}},
        {"presupuestos.csv",
         "presupuestos t WHERE t.user_id = ? ORDER BY t.numero",
         {{"id", "t.id", Kind::Integer},
          {"numero", "t.numero", Kind::Integer},
          {"cliente_id", "t.cliente_id", Kind::Integer},
          {"cliente_nombre", "t.cliente_nombre", Kind::Text},
          {"trabajo", "t.trabajo", Kind::Text},
          {"materiales", "t.materiales", Kind::Text},
          {"observaciones", "t.observaciones", Kind::Text},
          {"estado", "t.estado", Kind::Text},
          {"mano_obra", "t.mano_obra_cents", Kind::Cents},
          {"total", "t.total_cents", Kind::Cents},
          {"costo_materiales", "t.costo_materiales_cents", Kind::Cents},
          {"costo_ayudante", "t.costo_ayudante_cents", Kind::Cents},
          {"costo_combustible", "t.costo_combustible_cents", Kind::Cents},
          {"costo_peajes", "t.costo_peajes_cents", Kind::Cents},
          {"costo_comidas", "t.costo_comidas_cents", Kind::Cents},
          {"costo_otros", "t.costo_otros_cents", Kind::Cents},
          {"creado", "t.created_at", Kind::Timestamp},
          {"actualizado", "t.updated_at", Kind::Timestamp}}},
        // The material lines of the quotes: what each job takes, line by line.
        {"materiales.csv",
         "materiales_presupuesto t JOIN presupuestos p ON p.id = t.presupuesto_id AND p.user_id = t.user_id "
         "WHERE t.user_id = ? ORDER BY p.numero, t.id",
         {{"id", "t.id", Kind::Integer},
          {"presupuesto_id", "t.presupuesto_id", Kind::Integer},
          {"presupuesto_numero", "p.numero", Kind::Integer},
          {"descripcion", "t.descripcion", Kind::Text},
          {"cantidad", "t.cantidad_micros", Kind::Micros},
          {"unidad", "t.unidad", Kind::Text},
          {"precio_unitario", "t.precio_unitario_cents", Kind::Cents},
          {"observaciones", "t.observaciones", Kind::Text},
          {"creado", "t.created_at", Kind::Timestamp},
          {"actualizado", "t.updated_at", Kind::Timestamp}}},
        {"pagos.csv",
         "pagos t JOIN presupuestos p ON p.id = t.presupuesto_id AND p.user_id = t.user_id "
         "WHERE t.user_id = ? ORDER BY t.comprobante_numero",
         {{"id", "t.id", Kind::Integer},
          {"comprobante_numero", "t.comprobante_numero", Kind::Integer},
          {"presupuesto_id", "t.presupuesto_id", Kind::Integer},
          {"presupuesto_numero", "p.numero", Kind::Integer},
          {"monto", "t.monto_cents", Kind::Cents},
          {"fecha", "t.fecha", Kind::Text},
          {"medio_pago", "t.medio_pago", Kind::Text},
          {"concepto", "t.concepto", Kind::Text},
          {"observaciones", "t.observaciones", Kind::Text},
          {"creado", "t.created_at", Kind::Timestamp}}},
        {"recordatorios.csv",
         "reminders t WHERE t.user_id = ? ORDER BY t.fecha, t.hora, t.id",
         {{"id", "t.id", Kind::Integer},
          {"cliente_id", "t.cliente_id", Kind::Integer},
          {"cliente_nombre", "t.cliente_nombre", Kind::Text},
          {"titulo", "t.titulo", Kind::Text},
          {"descripcion", "t.descripcion", Kind::Text},
          {"fecha", "t.fecha", Kind::Text},
          {"hora", "t.hora", Kind::Text},
          {"estado", "t.estado", Kind::Text},
          {"creado", "t.created_at", Kind::Timestamp},
          {"actualizado", "t.updated_at", Kind::Timestamp}}},
        {"empresa.csv",
         "empresas t WHERE t.user_id = ?",
         {{"nombre_comercial", "t.nombre_comercial", Kind::Text},
          {"responsable", "t.responsable", Kind::Text},
          {"telefono", "t.telefono", Kind::Text},
          {"whatsapp", "t.whatsapp", Kind::Text},
          {"email", "t.email", Kind::Text},
          {"direccion", "t.direccion", Kind::Text},
          {"matricula", "t.matricula", Kind::Text},
          {"web", "t.web", Kind::Text},
          {"instagram", "t.instagram", Kind::Text},
          {"actualizado", "t.updated_at", Kind::Timestamp}}},
    };
    return all;
}

// Written with CRLF line ends, like the CSV files.
const char* kReadme
    = "Tus datos de Obranova\r\n"
      "=====================\r\n"
      "\r\n"
      "Cada archivo .csv es una tabla con una fila de encabezado, en UTF-8 con BOM (una planilla de cálculo\r\n"
      "abre bien los acentos), separada por comas y con las comillas de RFC 4180.\r\n"
      "\r\n"
      "  cuenta.csv         tu cuenta\r\n"
      "  clientes.csv       tus clientes\r\n"
      "  presupuestos.csv   tus presupuestos, con sus costos\r\n"
      "  materiales.csv     los materiales de cada presupuesto, línea por línea\r\n"
      "  pagos.csv          los pagos recibidos, con su número de comprobante\r\n"
      "  recordatorios.csv  tu agenda\r\n"
      "  empresa.csv        el perfil de tu empresa\r\n"
      "  archivos/          el logo y la foto de perfil, si los cargaste\r\n"
      "\r\n"
      "Los importes están en pesos con punto decimal (1500.50); las fechas, en la hora de Argentina.\r\n"
      "\r\n"
      "Seguridad: un texto escrito por una persona (un nombre, una dirección, una nota) que empieza con =, +, -, @,\r\n"
      "un tabulador o un retorno de carro lleva adelante un apóstrofo (') para que la planilla no lo tome como una\r\n"
      "fórmula. Los números y las fechas nunca lo llevan: un importe negativo como -500 es un dato.\r\n";

// v / 10^digits as decimal text with a point: amounts keep both cents (1500.50), quantities
// drop the fraction's trailing zeros (2.5, 3).
std::string decimal(std::int64_t v, int digits, bool keepZeros)
{
    // scale is 10^digits, for example 100 for cents and 1,000,000 for micros.
    std::uint64_t scale = 1;
    for (int i = 0; i < digits; ++i)
        scale *= 10;
    const bool negative = v < 0;
    // The magnitude is taken in unsigned arithmetic, which also covers INT64_MIN, whose negation
    // does not fit in int64_t.
    const std::uint64_t a = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string out = (negative ? "-" : "") + std::to_string(a / scale);
    std::string frac = std::to_string(a % scale);
    // Left-pads the remainder to digits places. For 5 cents the remainder "5" becomes "05", so -5
    // with two digits is written "-0.05".
    frac.insert(0, static_cast<std::size_t>(digits) - frac.size(), '0');
    if (!keepZeros)
        frac.erase(frac.find_last_not_of('0') + 1);
    return frac.empty() ? out : out + "." + frac;
}

std::string tableCsv(store::Connection& c, const Table& table, std::int64_t userId)
{
    std::string sql = "SELECT ";
    // Starts with the UTF-8 byte order mark so spreadsheets read accents correctly. The header row
    // follows it.
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        // Builds the SELECT list and the header row in one pass, so column i of each result row
        // matches table.columns[i] and header i.
        sql += (i ? ", " : "") + std::string(table.columns[i].sql);
        // Headers are constants from the table list, so they skip the formula guard.
        out += (i ? "," : "") + csvCell(table.columns[i].header, false);
    }
    out += "\r\n";
    sql += " FROM ";
    sql += table.from;
    c.each(sql, {userId}, [&](const store::RowView& row) {
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            if (i)
                out += ',';
            // A NULL becomes an empty cell. Its comma has already been written, so every row keeps
            // the same number of columns.
            if (row.isNull(i))
                continue;
            switch (table.columns[i].kind) {
            case Kind::Text:
                out += csvCell(row.view(i), true);
                break;
            case Kind::Integer:
                out += std::to_string(row.integer(i));
                break;
            case Kind::Cents:
                out += decimal(row.integer(i), 2, true);
                break;
            case Kind::Micros:
                out += decimal(row.integer(i), 6, false);
                break;
            case Kind::Timestamp:
                out += util::formatTimestamp(row.integer(i));
                break;
            }
        }
        // Every row, the last one included, ends with CRLF.
        out += "\r\n";
    });
    return out;
}

struct StoredFile
{
    std::string name;
    std::string bytes;
};

// The logo and the profile picture, named for what they are.
std::vector<StoredFile> accountFiles(store::Connection& c, std::int64_t userId, store::Dialect dialect)
{
    std::vector<StoredFile> out;
    // Selects only the two picture purposes, ordered by purpose and then age. When one purpose has
    // several rows, the oldest takes the plain name and later ones get -2, -3 and so on.
    for (const auto& row :
         c.query("SELECT purpose, file_key, data FROM files WHERE user_id = ? AND purpose IN ('logo', 'profile_image') "
                 "ORDER BY purpose, created_at",
                 {userId})) {
        const std::string key = row.text(1);
        // The extension is the part of the stored key after its last dot; a key with no dot gives
        // the whole key. If that is empty, longer than 8 characters or not alphanumeric it becomes
        // "bin", so only letters and digits from the key reach the archive name.
        std::string ext = key.substr(key.rfind('.') + 1);
        if (ext.empty() || ext.size() > 8
            || !std::all_of(ext.begin(), ext.end(), [](unsigned char ch) { return std::isalnum(ch); }))
            ext = "bin";
        const std::string base = row.text(0) == "logo" ? "logo" : "perfil";
        std::string name = "archivos/" + base + "." + ext;
        // Picks the first free name: archivos/logo.png, then archivos/logo-2.png, then
        // archivos/logo-3.png.
        for (int n = 2; std::any_of(out.begin(), out.end(), [&](const StoredFile& f) { return f.name == name; }); ++n)
            name = "archivos/" + base + "-" + std::to_string(n) + "." + ext;
        out.push_back({std::move(name), store::blobValue(row, 2, dialect)});
    }
    return out;
}

struct Snapshot
{
    std::vector<std::pair<std::string, std::string>> csv; // name, content
    std::vector<StoredFile> files;
};

// Every table in one read transaction (a repeatable snapshot on PostgreSQL): a quote
// saved halfway through never shows up in one file and not in another.
Snapshot readSnapshot(store::Database& db, std::int64_t userId)
{
    const auto dialect = db.dialect();
    // On PostgreSQL this opens an explicit REPEATABLE READ, READ ONLY transaction. Other dialects
    // open theirs with the connection's begin(false).
    return db.read([&](store::Connection& c) {
        if (dialect == store::Dialect::Postgres)
            c.script("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
        else
            c.begin(false);
        try {
            Snapshot s;
            for (const auto& t : tables())
                s.csv.emplace_back(t.file, tableCsv(c, t, userId));
            s.files = accountFiles(c, userId, dialect);
            c.commit();
            return s;
        } catch (...) {
            c.rollback();
            throw;
        }
    });
}

// Thrown for any libzip failure while the archive is built or read back.
struct ZipError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Deleter for the archive handle. zip_discard drops the archive without writing it, which happens
// whenever buildZip leaves before a successful zip_close.
struct ArchiveCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Deleter that drops one reference to the memory buffer. In buildZip this is the reference added
// by zip_source_keep, or the only reference if opening the archive fails.
struct SourceFree
{
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

void add(zip_t* zip, const std::string& name, const std::string& bytes, bool compress)
{
    // zip_source_buffer does not copy the bytes, so the string behind bytes must stay alive until
    // zip_close in buildZip. Every caller passes strings owned by buildZip's snapshot and readme.
    zip_source_t* src = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    if (!src)
        throw ZipError(std::string("zip source: ") + zip_strerror(zip));
    const zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes no ownership when the add fails, so the source is freed here.
        zip_source_free(src);
        throw ZipError(std::string("zip add: ") + zip_strerror(zip));
    }
    // Pictures are compressed already.
    if (!compress)
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
}

} // namespace

// For example, =SUMA(A1) is written as '=SUMA(A1). A value holding a comma, such as Pérez, Juan,
// is wrapped in double quotes, and a quote inside a value is doubled.
std::string csvCell(std::string_view value, bool userText)
{
    std::string cell;
    if (userText && !value.empty()
        && (value[0] == '=' || value[0] == '+' || value[0] == '-' || value[0] == '@' || value[0] == '\t'
            || value[0] == '\r'))
        cell += '\'';
    cell += value;
    // The apostrophe is added before the quoting check, so it ends up inside the quotes.
    if (cell.find_first_of(",\"\r\n") == std::string::npos)
        return cell;
    std::string quoted = "\"";
    for (char ch : cell) {
        if (ch == '"')
            quoted += '"';
        quoted += ch;
    }
    quoted += '"';
    return quoted;
}

std::string zipFileName()
{
    // Takes the first 10 characters of the formatted timestamp, which hold its date part.
    return "obranova-datos-" + util::formatTimestamp(util::nowSeconds()).substr(0, 10) + ".zip";
}

std::string buildZip(store::Database& db, std::int64_t userId)
{
    // All database reads finish before any zipping starts, so the transaction is not held while
    // the files are compressed.
    const Snapshot snapshot = readSnapshot(db, userId);
    const std::string readme = kReadme;

    zip_error_t error;
    zip_error_init(&error);
    // Creates an empty, growable memory source. The archive is written into it rather than to a
    // file.
    std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer)
        throw ZipError(std::string("zip buffer: ") + zip_error_strerror(&error));
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!zip) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ZipError("zip open: " + why);
    }
    // The archive takes the source over; kept so its bytes can be read after the close.
    zip_source_keep(buffer.get());

    add(zip.get(), "README.txt", readme, true);
    for (const auto& [name, content] : snapshot.csv)
        add(zip.get(), name, content, true);
    for (const auto& f : snapshot.files)
        add(zip.get(), f.name, f.bytes, false);
    // zip_close writes every entry into the buffer, and it is the last point at which the added
    // sources' strings are read.
    if (zip_close(zip.get()) != 0)
        throw ZipError(std::string("zip close: ") + zip_strerror(zip.get()));
    // After a successful close the archive handle no longer exists, so it is released here to keep
    // zip_discard from running on it.
    zip.release();

    zip_stat_t st;
    zip_stat_init(&st);
    // Reads the finished bytes back from the buffer: first its size from stat, then one read of
    // exactly that many bytes.
    if (zip_source_stat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) != 0)
        throw ZipError("zip read back failed");
    std::string out(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t n = zip_source_read(buffer.get(), out.data(), out.size());
    zip_source_close(buffer.get());
    if (n != static_cast<zip_int64_t>(out.size()))
        throw ZipError("zip read back was short");
    return out;
}

} // namespace obr::api::exportdata
