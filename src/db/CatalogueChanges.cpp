/*
 * Turns static calls into signals on one shared object, created at first use and kept until the
 * process ends.
 */
#include "db/CatalogueChanges.h"

#include <QCoreApplication>

CatalogueChanges &CatalogueChanges::instance()
{
    static CatalogueChanges *one = new CatalogueChanges;
    return *one;
}

void CatalogueChanges::productsChanged(const QList<qint64> &serverIds)
{
    if (!serverIds.isEmpty())
        Q_EMIT instance().changed(serverIds);
}

void CatalogueChanges::replaced() { Q_EMIT instance().catalogueReplaced(); }
