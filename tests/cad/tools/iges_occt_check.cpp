// Reads an IGES file with the OpenCASCADE reader, as a receiving CAD system would:
//
//   iges_occt_check FILE MIN_EDGES XMIN YMIN XMAX YMAX
//
// Exit 0 when the file reads, its load check holds no failure, no entity fails to transfer
// (but the notes inside a subfigure: the reader makes no shape of a text there), the
// transfer gives at least MIN_EDGES edges and the bounding box of the shapes lies within 0.5
// of the given box.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESBasic_SubfigureDef.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESControl_Reader.hxx>
#include <Interface_CheckIterator.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

// The reader's library keeps its caches until the end; the leak check at exit would scan
// that heap (most of a run's time) for what is not this checker's to judge.
extern "C" int __lsan_is_turned_off() { return 1; }

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: iges_occt_check FILE MIN_EDGES XMIN YMIN XMAX YMAX\n");
    return 2;
  }
  IGESControl_Reader reader;
  if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
    std::fprintf(stderr, "not read\n");
    return 1;
  }
  const Interface_CheckIterator checks = reader.WS()->ModelCheckList();
  if (!checks.IsEmpty(Standard_True)) {
    reader.PrintCheckLoad(Standard_True, IFSelect_ItemsByEntity);
    std::fprintf(stderr, "load check has failures\n");
    return 1;
  }
  reader.TransferRoots();
  // Members of subfigures, by their entity.
  std::set<const Standard_Transient*> members;
  const Handle(Interface_InterfaceModel) model = reader.Model();
  for (int i = 1; i <= model->NbEntities(); ++i)
    if (const auto sub = Handle(IGESBasic_SubfigureDef)::DownCast(model->Value(i)))
      for (int k = 1; k <= sub->NbEntities(); ++k) members.insert(sub->AssociatedEntity(k).get());
  int failed = 0, notes = 0;
  const Interface_CheckIterator transfer =
      reader.WS()->TransferReader()->TransientProcess()->CheckList(Standard_True);
  for (transfer.Start(); transfer.More(); transfer.Next()) {
    const Handle(Interface_Check)& check = transfer.Value();
    if (!check->HasFailed()) continue;
    const auto entity = Handle(IGESData_IGESEntity)::DownCast(check->Entity());
    const int type = entity.IsNull() ? 0 : entity->TypeNumber();
    if (type == 212 && members.count(entity.get())) {
      ++notes;
      continue;
    }
    ++failed;
    std::fprintf(stderr, "entity %d (type %d) failed:", transfer.Number(), type);
    for (int k = 1; k <= check->NbFails(); ++k)
      std::fprintf(stderr, " %s", check->CFail(k));
    std::fprintf(stderr, "\n");
  }
  std::printf("failed %d, notes in subfigures without a shape %d\n", failed, notes);
  if (failed > 0) {
    std::fprintf(stderr, "%d entities failed to transfer\n", failed);
    return 1;
  }
  int edges = 0;
  Bnd_Box box;
  for (int i = 1; i <= reader.NbShapes(); ++i) {
    const TopoDS_Shape shape = reader.Shape(i);
    for (TopExp_Explorer ex(shape, TopAbs_EDGE); ex.More(); ex.Next()) ++edges;
    BRepBndLib::Add(shape, box);
  }
  const int min_edges = std::atoi(argv[2]);
  std::printf("shapes %d edges %d\n", reader.NbShapes(), edges);
  if (edges < min_edges) {
    std::fprintf(stderr, "only %d edges, expected at least %d\n", edges, min_edges);
    return 1;
  }
  if (box.IsVoid()) return 1;
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const double want[4] = {std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]),
                          std::atof(argv[6])};
  const double got[4] = {x0, y0, x1, y1};
  std::printf("box %g %g %g %g\n", x0, y0, x1, y1);
  for (int k = 0; k < 4; ++k)
    if (std::fabs(got[k] - want[k]) > 0.5) {
      std::fprintf(stderr, "bounding box differs\n");
      return 1;
    }
  return 0;
}
