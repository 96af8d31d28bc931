/*
 * Turns an Entity description into two generic admin operations. listAll builds a SELECT from the
 * entity's columns and from-clause, then converts each cell by its As kind. deleteUnreferenced
 * runs the entity's reference counts and deletes the row only when every count is zero. listing
 * and deletion wrap the two as router handlers holding the entity by reference. Column order in
 * Entity::columns fixes both the SELECT list and the cell index valueOf reads.
 */
#include "api/centro_tecnico_admin_tabla.h"

#include "api/centro_tecnico.h"
#include "api/files.h"
#include "http/api_error.h"
#include "util/time.h"

namespace obr::api::ct::admin {

namespace {

// Converts cell i as its column declares; Address and FileKey need the public base URL, so it is
// passed in once per request rather than looked up per cell.
nlohmann::json valueOf(const store::Row& r, std::size_t i, As as, const std::string& base)
{
    switch (as) {
    case As::Integer:
        return r.integer(i);
    case As::OptionalInteger:
        return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(r.integer(i));
    case As::Text:
        return r.text(i);
    case As::Flag:
        return r.integer(i) != 0;
    case As::Address:
        return publicAddress(base, r.text(i));
    case As::FileKey:
        return fileUrl(base, r.text(i));
    case As::Time:
        return util::formatTimestamp(r.integer(i));
    case As::OptionalTime:
        return r.isNull(i) ? nlohmann::json(nullptr) : nlohmann::json(util::formatTimestamp(r.integer(i)));
    }
    return nullptr;
}

// Replaces every {i} with counts[i]; e.g. "Usado por {0} modelos y {1} recursos" with counts {3,
// 0} becomes "Usado por 3 modelos y 0 recursos". Markers with no matching count stay as typed.
std::string refusalText(std::string text, const std::vector<std::int64_t>& counts)
{
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The next search starts at the replacement itself; the inserted digits hold no brace, so
        // the same marker cannot be matched inside them.
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), std::to_string(counts[i]));
    }
    return text;
}

} // namespace

nlohmann::json listAll(http::RequestContext& ctx, const Entity& entity)
{
    // E.g. columns with sql "id" and "nombre" and from "FROM t ORDER BY id" give "SELECT id,
    // nombre FROM t ORDER BY id".
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < entity.columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(entity.columns[i].sql);
    sql += std::string(" ") + entity.from;
    const std::string base = ctx.publicBaseUrl();
    auto rows = ctx.db.read([&](store::Connection& c) { return c.query(sql); });
    nlohmann::json data = nlohmann::json::array();
    for (const auto& r : rows) {
        nlohmann::json item = nlohmann::json::object();
        for (std::size_t i = 0; i < entity.columns.size(); ++i)
            item[entity.columns[i].key] = valueOf(r, i, entity.columns[i].as, base);
        data.push_back(std::move(item));
    }
    return {{"data", data}};
}

nlohmann::json deleteUnreferenced(http::RequestContext& ctx, const http::JsonBody& body, const Entity& entity)
{
    const auto id = targetId(body, entity.missing);
    // The kept-value read, the counts, the delete and the release run in this order inside one
    // write callback on one connection.
    ctx.db.write([&](store::Connection& c) {
        std::string kept;
        if (entity.keptColumn) {
            // The kept value must be read before the delete removes the row; a missing row is
            // reported here, before any count runs.
            auto row = c.queryOne(
                std::string("SELECT ") + entity.keptColumn + " FROM " + entity.table + " WHERE id = ?", {id});
            if (!row)
                throw http::ApiError::notFound(entity.notFound);
            kept = row->text(0);
        }
        std::vector<std::int64_t> counts;
        bool referenced = false;
        // Every reference is counted, even after one is already positive, because the refusal text
        // needs one count for each {i} marker.
        for (const auto& reference : entity.references) {
            counts.push_back(c.queryOne(reference.countSql, {id})->integer(0));
            referenced = referenced || counts.back() > 0;
        }
        if (referenced)
            refuse(refusalText(entity.refusal, counts), entity.code);
        // Zero affected rows means the id named no row; without a keptColumn this is the first
        // place that shows it.
        if (c.execute(std::string("DELETE FROM ") + entity.table + " WHERE id = ?", {id}) == 0)
            throw http::ApiError::notFound(entity.notFound);
        // Runs only after a successful delete, with the value read first, or an empty string when
        // keptColumn is unset.
        if (entity.release)
            entity.release(c, kept);
    });
    return {{"id", id}};
}

http::Handler listing(const Entity& entity)
{
    return [&entity](http::RequestContext& ctx) { return listAll(ctx, entity); };
}

ActionHandler deletion(const Entity& entity)
{
    return [&entity](http::RequestContext& ctx, const http::JsonBody& body) {
        return deleteUnreferenced(ctx, body, entity);
    };
}

} // namespace obr::api::ct::admin
