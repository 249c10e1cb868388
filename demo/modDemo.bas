Attribute VB_Name = "modDemo"
'@desc What quillmark-cli check finds: one fault of each common kind.
Option Explicit

'@Param a First
'@param b Second
Public Function Add(a, b)
    Add = a + b
End Function

Public Sub Tidy()
End Sub
