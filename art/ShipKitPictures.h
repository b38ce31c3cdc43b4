#pragma once
// The pictures of the ship showcase's sprite pack: four multi-part ships drawn nose down (the
// way they fire), each as separate parts that the scene assembles and animates (hulls, wings
// drawn for the right side and mirrored for the left, armour plates, pods, turrets, bay
// doors, a reactor core), with the shared engine flame, laser bolt, bomb and the dim slot
// plate each ship sits on.
//
// Names: kit_raptor_hull, kit_raptor_wing, kit_warden_hull, kit_warden_plate, kit_turret,
// kit_trident_hull, kit_trident_pod, kit_hammer_hull, kit_hammer_wing, kit_bay_door,
// kit_core, kit_engine_glow, kit_laser, kit_bomb, kit_slot

namespace engine {
class PictureLibrary;
}

class ShipKitPictures {
public:
    static void AddTo(engine::PictureLibrary& library);
};
