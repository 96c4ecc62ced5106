#pragma once
// A data asset: a default tile material and materials keyed by sets of grid directions.
// Kept for level authoring; nothing in the running game reads it.
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/grid/DirectionNames.h"
#include "game/grid/InputDirections.h"

#include <vector>

class TileMaterials : public engine::Object {
public:
    struct TileMaterial {
        std::vector<InputDirections> directions;
        engine::Ref<engine::Material> material;

        template <class F>
        void Fields(F& f) {
            f("directions", directions);
            f("material", material);
        }
    };

    engine::Material* DefaultMaterial() const { return m_defaultMaterial.get(); }
    const std::vector<TileMaterial>& Materials() const { return m_materials; }

    template <class F>
    void Fields(F& f) {
        f("m_defaultMaterial", m_defaultMaterial);
        f("m_materials", m_materials);
    }

private:
    engine::Ref<engine::Material> m_defaultMaterial;
    std::vector<TileMaterial> m_materials;
};
