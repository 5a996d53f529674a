#pragma once
// A GST rate: name, alternative name, value (0 when not a number) and id.

#include "core/Json.h"

#include <QString>

struct GSTValueModel
{
    QString gstName;
    QString gstAltName;
    double gstValue = 0;
    QString id;
    bool empty = true; // a new model has all four unset

    // Keys "gst_name", "gst_alt_name", "gst_value", "id"; lenient about kinds.
    static GSTValueModel fromJson(const Json &json)
    {
        GSTValueModel m;
        m.empty = false;
        m.gstName = json::lenient::toString(json, "gst_name");
        m.gstAltName = json::lenient::toString(json, "gst_alt_name");
        m.gstValue = json::lenient::toDouble(json, "gst_value", 0.0);
        m.id = json::lenient::toString(json, "id");
        return m;
    }
    Json toJson() const
    {
        Json j = Json::object();
        j["gst_name"] = json::ss(gstName);
        j["gst_alt_name"] = json::ss(gstAltName);
        j["gst_value"] = gstValue;
        j["id"] = json::ss(id);
        return j;
    }
    bool operator==(const GSTValueModel &o) const
    {
        return gstName == o.gstName && gstAltName == o.gstAltName && gstValue == o.gstValue && id == o.id
            && empty == o.empty;
    }
};
