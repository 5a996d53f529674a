// Decoding a catalogue page into records with the lenient readers, against a bare parse of the same text.

#include "core/Json.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

struct Variant
{
    qint64 id = 0;
    QString name;
    double price = 0;
    double stock = 0;
};

struct Product
{
    qint64 id = 0;
    QString name;
    QString sku;
    QString barcode;
    QString hsn;
    QString unit;
    QString imageUrl;
    double price = 0;
    double mrp = 0;
    double gst = 0;
    double stock = 0;
    qint64 categoryId = 0;
    bool isActive = false;
    bool trackStock = false;
    std::vector<Variant> variants;
};

// About 1 MB: 2000 products of 15 fields, prices alternating between 12.0 and 12.5 lexemes.
std::string productPage()
{
    Json products = Json::array();
    for (int i = 0; i < 2000; ++i) {
        Json variants = Json::array();
        for (int v = 0; v < 2; ++v)
            variants.push_back({{"id", i * 10 + v},
                                {"name", v == 0 ? "Small" : "Large"},
                                {"price", v == 0 ? 12.0 : 12.5},
                                {"stock", 40 + v}});
        products.push_back({{"id", 100000 + i},
                            {"name", "Product number " + std::to_string(i) + " with a longer display name"},
                            {"sku", "SKU-" + std::to_string(i)},
                            {"barcode", std::to_string(8901234500000LL + i)},
                            {"hsn", "0402"},
                            {"unit", "pcs"},
                            {"image_url", "https://cdn.example.invalid/products/" + std::to_string(i) + ".jpg"},
                            {"price", i % 2 ? 12.5 : 12.0},
                            {"mrp", std::to_string(15 + i % 7)}, // numeric text
                            {"gst", 18},
                            {"stock", i % 3 ? Json(250) : Json(nullptr)},
                            {"category_id", i % 40},
                            {"is_active", i % 5 != 0},
                            {"track_stock", i % 2 ? Json("true") : Json(false)},
                            {"description", "Fresh stock, store in a cool and dry place. Batch " + std::to_string(i)},
                            {"variants", std::move(variants)}});
    }
    const Json page = {{"status", true}, {"message", "ok"}, {"data", {{"products", std::move(products)}}}};
    return page.dump();
}

const std::string &pageText()
{
    static const std::string text = productPage();
    return text;
}

std::vector<Product> decode(const Json &page)
{
    namespace L = json::lenient;
    std::vector<Product> out;
    const Json *data = page.is_object() && page.contains("data") ? &page["data"] : nullptr;
    if (!data || !data->is_object() || !data->contains("products") || !(*data)["products"].is_array())
        return out;
    const Json &products = (*data)["products"];
    out.reserve(products.size());
    for (const Json &p : products) {
        Product r;
        r.id = L::toInt(p, "id");
        r.name = L::toString(p, "name");
        r.sku = L::toString(p, "sku");
        r.barcode = L::toString(p, "barcode");
        r.hsn = L::toString(p, "hsn");
        r.unit = L::toString(p, "unit");
        r.imageUrl = L::toString(p, "image_url");
        r.price = L::toDouble(p, "price");
        r.mrp = L::toDouble(p, "mrp");
        r.gst = L::toDouble(p, "gst");
        r.stock = L::toDouble(p, "stock");
        r.categoryId = L::toInt(p, "category_id");
        r.isActive = L::toBool(p, "is_active");
        r.trackStock = L::toBool(p, "track_stock");
        if (auto it = p.find("variants"); it != p.end() && it->is_array()) {
            r.variants.reserve(it->size());
            for (const Json &v : *it)
                r.variants.push_back(
                    {L::toInt(v, "id"), L::toString(v, "name"), L::toDouble(v, "price"), L::toDouble(v, "stock")});
        }
        out.push_back(std::move(r));
    }
    return out;
}

void baseline(benchmark::State &state)
{
    const std::string &text = pageText();
    for (auto _ : state) {
        Json page = Json::parse(text);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void records(benchmark::State &state)
{
    const std::string &text = pageText();
    for (auto _ : state) {
        std::vector<Product> products = decode(Json::parse(text));
        if (products.size() != 2000)
            state.SkipWithError("unexpected product count");
        benchmark::DoNotOptimize(products);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(baseline)->Name("json_decode/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(records)->Name("json_decode/records")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
