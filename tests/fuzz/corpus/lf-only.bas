Attribute VB_Name = "modLf"
'@desc LF-only breaks
Public Sub A()
End Sub
