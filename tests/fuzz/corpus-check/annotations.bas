Attribute VB_Name = "m"
'@Folder("Helpers")
'@ModuleDescription("Money.")
'@PredeclaredId
Option Explicit
'@TestMethod("Unit")
'@Ignore ProcedureNotUsed
' @examples Add 1
'@desc: Adds.
'@description Adds.
Public Sub S()
End Sub
