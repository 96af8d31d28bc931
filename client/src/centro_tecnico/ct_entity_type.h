#pragma once

#include <QList>
#include <QString>

// The kinds of library entity the administration manages, in the order the hub shows them.
enum class CtEntityType { categorias, marcas, modelos, recursos, codigos, etiquetas };

namespace CtEntity {

const QList<CtEntityType>& todos();
// The endpoint name under centro-tecnico/admin/: "codigos" is served as "codigos_error".
QString endpoint(CtEntityType tipo);

} // namespace CtEntity
