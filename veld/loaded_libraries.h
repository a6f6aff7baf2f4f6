// GDAL's and libpq's C interfaces, loaded when a workbook or a server is
// first opened: those libraries and the many they pull in (GDAL's drivers,
// Kerberos, LDAP, TLS) would otherwise be loaded, relocated and resident
// in every run, for a .dbf too.
#pragma once
#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <libpq-fe.h>
#include <ogr_api.h>

namespace veld {

#define VELD_POINTER_TO(name) decltype(&::name) name = nullptr;

struct GdalApi {
#define VELD_GDAL_FUNCTIONS(X)                                                                                  \
  X(GDALAllRegister) X(GDALOpenEx) X(GDALClose) X(GDALDatasetGetLayerCount) X(GDALDatasetGetLayer)             \
  X(GDALDatasetGetLayerByName) X(OGR_L_GetName) X(OGR_L_GetLayerDefn) X(OGR_L_GetFeatureCount)                \
  X(OGR_L_ResetReading) X(OGR_L_GetNextFeature) X(OGR_FD_GetFieldCount) X(OGR_FD_GetFieldDefn)               \
  X(OGR_Fld_GetType) X(OGR_Fld_GetSubType) X(OGR_Fld_GetNameRef) X(OGR_F_Destroy)                             \
  X(OGR_F_IsFieldSetAndNotNull) X(OGR_F_GetFieldDefnRef) X(OGR_F_GetFieldAsDateTimeEx)                        \
  X(OGR_F_GetFieldAsDouble) X(OGR_F_GetFieldAsString) X(CPLSetErrorHandler) X(CPLQuietErrorHandler)          \
  X(CPLSetConfigOption) X(CPLGetLastErrorMsg)
  VELD_GDAL_FUNCTIONS(VELD_POINTER_TO)
};

struct PqApi {
#define VELD_PQ_FUNCTIONS(X)                                                                                   \
  X(PQconnectdb) X(PQstatus) X(PQsetClientEncoding) X(PQfinish) X(PQerrorMessage) X(PQexecParams)           \
  X(PQresultStatus) X(PQclear) X(PQntuples) X(PQgetvalue) X(PQgetisnull) X(PQgetlength) X(PQexec)          \
  X(PQgetResult) X(PQgetCopyData) X(PQfreemem)
  VELD_PQ_FUNCTIONS(VELD_POINTER_TO)
};

#undef VELD_POINTER_TO

// The loaded interfaces; each throws SourceError when its library cannot
// be loaded.
const GdalApi& Gdal();
const PqApi& Pq();

}  // namespace veld
