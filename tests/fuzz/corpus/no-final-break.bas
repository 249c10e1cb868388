x
'@desc No final break
Public Sub Last()