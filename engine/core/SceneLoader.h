#pragma once
// Builds entities from scene and template files (JSON under scenes/ in the game data folder):
// the world's usual scene source.
//
//   scenes/NAME.json:            {"fixedStep": 0.02, "entities": [ENTITY, ...]}
//   scenes/templates/NAME.json:  ENTITY
//   ENTITY: {"name": "Ship", "tag": "Player", "active": true, "position": [x, y(, z)],
//            "rotation": degrees, "scale": [sx, sy] or s,
//            "components": [{"type": "SpriteDisplay", "picture": "ship", ...}, ...],
//            (any component may say "enabled": false to start switched off)
//            "children": [ENTITY, ...]}
//
// An entity may instead be an instance of a template, built in place from its file:
//
//   {"template": "ShopCard", "name": "BlueBulletOn", "position": [278, 110],
//    "overrides": {"Button.picture": "card_blue", "Title/name": "BlueBulletOn Title",
//                  "Title/Label.text": "BLUE"},
//    "children": [ENTITY, ...]}
//
// The instance's own keys replace the template root's (children and components are added to
// the template's). An override is "CHILD/CHILD/KEY": the path of child names as the template
// has them, then an entity key (name, tag, active, position, rotation, scale) or "Type.field" of
// the first component of that type there; the value replaces the field (a record takes the keys
// given). A handle inside the template names the instance's own entity first, so each instance
// points at its own parts however the overrides rename them.
//
// Component fields are the class's own field names. Handles name an entity: first among the
// entities of the same file, then among the live ones (the kept entities). A bad value, an
// unknown key, an unknown type or an unresolved name is logged with the file and the path
// (entities[2].components[0] (Player).moveSpeed) and skipped; the rest still loads. A file that
// is missing or is not JSON fails as a whole and changes nothing.

#include "engine/core/SceneSource.h"

#include <string>

namespace engine {

class SceneLoader final : public SceneSource {
public:
    // The loader over the game data folder. The first call registers the engine's own
    // components with the class registry, since scene data names them.
    static SceneLoader& Files();

    Result<SceneBuilder> ReadScene(const std::string& name) override;
    // Loads scenes/templates/NAME.json as a template tree.
    Result<Entity*> LoadTemplate(World& world, const std::string& name) override;

    // Builds entities from a document in memory (tests, tools): a scene object, under a label
    // used in messages. The loader's holders leave at the end of the frame.
    static Outcome InstantiateText(World& world, const std::string& label, const std::string& text);

    // Reads and parses every scene and template file now and keeps the documents for the loads
    // that follow in this process and in those forked from it, so a verifier's job builds its
    // scene without reading a file (a file that cannot be read or parsed is read at each load
    // as before, and reports its fault there). Files changed on disk afterwards are not seen.
    static void KeepDocuments();
    // Drops the kept documents: every load reads its file again.
    static void ForgetDocuments();

private:
    SceneLoader();
};

} // namespace engine
