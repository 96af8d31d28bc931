#include "centro_tecnico/ct_entity_type.h"

namespace CtEntity {

const QList<CtEntityType>& todos()
{
    static const QList<CtEntityType> all = {CtEntityType::categorias, CtEntityType::marcas,  CtEntityType::modelos,
                                            CtEntityType::recursos,   CtEntityType::codigos, CtEntityType::etiquetas};
    return all;
}

QString endpoint(CtEntityType tipo)
{
    switch (tipo) {
    case CtEntityType::categorias:
        return QStringLiteral("categorias");
    case CtEntityType::marcas:
        return QStringLiteral("marcas");
    case CtEntityType::modelos:
        return QStringLiteral("modelos");
    case CtEntityType::recursos:
        return QStringLiteral("recursos");
    case CtEntityType::codigos:
        return QStringLiteral("codigos_error");
    case CtEntityType::etiquetas:
        return QStringLiteral("etiquetas");
    }
    // Reached only for a value outside the six enumerators, such as one cast from an integer,
    // which gets an empty name.
    return {};
}

} // namespace CtEntity
